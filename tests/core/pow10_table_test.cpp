// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every entry of the power-of-ten table is checked against the exact power,
// computed here with a small big-integer (multiply by 10 only) and rounded to
// a 64-bit significand, ties to even.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/pow10_table.h"

namespace kalvit {
namespace {

// A non-negative integer as 32-bit limbs, least significant first.
class BigInteger {
 public:
  BigInteger() : limbs_{1} {}

  void MultiplyByTen() {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  int BitLength() const {
    int top = 31;
    while ((limbs_.back() >> top) == 0) --top;
    return static_cast<int>(limbs_.size() - 1) * 32 + top + 1;
  }

  bool Bit(int index) const {
    if (index < 0) return false;
    const auto limb = static_cast<std::size_t>(index / 32);
    return ((limbs_[limb] >> (index % 32)) & 1u) != 0;
  }

  bool AnyBitBelow(int index) const {
    for (int i = 0; i < index; ++i)
      if (Bit(i)) return true;
    return false;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// The extended value nearest `value`: top 64 bits, round half to even.
Extended Nearest(const BigInteger& value) {
  int length = value.BitLength();
  const int low = length - 64;  // index of the lowest kept bit
  std::uint64_t top = 0;
  for (int i = 63; i >= 0; --i) top = (top << 1) | (value.Bit(low + i) ? 1u : 0u);
  const bool half = value.Bit(low - 1);
  const bool sticky = value.AnyBitBelow(low - 1);
  if (half && (sticky || (top & 1u) != 0)) {
    ++top;
    if (top == 0) {  // 2^64: a new binade
      top = std::uint64_t{1} << 63;
      ++length;
    }
  }
  return Extended::FromBits(static_cast<std::uint16_t>(16383 + length - 1), top);
}

std::vector<Extended> ExactPowersUpTo(int last) {
  std::vector<Extended> powers;
  BigInteger value;
  for (int p = 0; p <= last; ++p) {
    powers.push_back(Nearest(value));
    value.MultiplyByTen();
  }
  return powers;
}

class Pow10Table : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { powers_ = ExactPowersUpTo(4608); }
  static std::vector<Extended> powers_;
};
std::vector<Extended> Pow10Table::powers_;

void ExpectEntry(const Extended& entry, const Extended& expected, int power) {
  EXPECT_EQ(entry.signExponent, expected.signExponent) << "10^" << power;
  EXPECT_EQ(entry.significand, expected.significand) << "10^" << power;
}

TEST_F(Pow10Table, UnitsAreNearestPowers) {
  ASSERT_EQ(kPow10Units.size(), 32u);
  for (int p = 0; p < 32; ++p)
    ExpectEntry(kPow10Units[static_cast<std::size_t>(p)], powers_[static_cast<std::size_t>(p)], p);
}

TEST_F(Pow10Table, ThirtyTwoStepsAreNearestPowers) {
  ASSERT_EQ(kPow10Steps32.size(), 15u);
  for (int k = 1; k <= 15; ++k)
    ExpectEntry(kPow10Steps32[static_cast<std::size_t>(k - 1)], powers_[static_cast<std::size_t>(32 * k)], 32 * k);
}

TEST_F(Pow10Table, FiveHundredTwelveStepsAreNearestPowers) {
  ASSERT_EQ(kPow10Steps512.size(), 9u);
  for (int k = 1; k <= 9; ++k)
    ExpectEntry(kPow10Steps512[static_cast<std::size_t>(k - 1)], powers_[static_cast<std::size_t>(512 * k)], 512 * k);
}

// Known patterns, independent of the big-integer code above.
TEST(Pow10TableKnown, Landmarks) {
  struct Row {
    Extended entry;
    std::uint16_t signExponent;
    std::uint64_t significand;
    const char* what;
  };
  const Row rows[] = {
      {kPow10Units[0], 0x3FFF, 0x8000000000000000u, "10^0 = 1"},
      {kPow10Units[1], 0x4002, 0xA000000000000000u, "10^1"},
      {kPow10Units[27], 0x4058, 0xCECB8F27F4200F3Au, "10^27, the last exact one"},
      {kPow10Units[28], 0x405C, 0x813F3978F8940984u, "10^28, first rounded (down)"},
      {kPow10Units[30], 0x4062, 0xC9F2C9CD04674EDFu, "10^30 rounded"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.entry.signExponent, row.signExponent) << row.what;
    EXPECT_EQ(row.entry.significand, row.significand) << row.what;
  }
}

// Exact up to 10^27 (5^27 < 2^64), rounded from 10^28 on.
TEST_F(Pow10Table, ExactnessBoundaryAt27) {
  for (int p = 0; p <= 27; ++p) {
    const auto& e = kPow10Units[static_cast<std::size_t>(p)];
    // An exact 10^p = 5^p * 2^p keeps at least p trailing zero bits below 2^(length-1).
    const int binaryExponent = e.BiasedExponent() - 16383;
    const int zeroBits = 63 - binaryExponent + p;
    if (zeroBits > 0 && zeroBits < 64) {
      EXPECT_EQ(e.significand & ((std::uint64_t{1} << zeroBits) - 1), 0u) << "10^" << p;
    }
  }
}

}  // namespace
}  // namespace kalvit
