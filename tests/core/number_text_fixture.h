// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Exact values for the core tests, built from bit patterns with integer code
// only, so that expected values do not depend on the arithmetic under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/extended.h"
#include "core/platform.h"

namespace kalvit::testing {

// The extended value equal to the double with bit pattern `bits` (finite).
//   0x3FF0000000000000 (1.0) -> 0x3FFF:8000000000000000
inline Extended ExtendedFromDoubleBits(std::uint64_t bits) {
  const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0 && fraction == 0) return Extended::FromBits(sign, 0);
  if (exponent == 0) {  // subnormal double: normalise, it is normal in extended
    exponent = 1;
    while ((fraction & (std::uint64_t{1} << 52)) == 0) {
      fraction <<= 1;
      --exponent;
    }
  } else {
    fraction |= std::uint64_t{1} << 52;
  }
  const auto biased = static_cast<std::uint16_t>(exponent - 1023 + 16383);
  return Extended::FromBits(static_cast<std::uint16_t>(sign | biased), fraction << 11);
}

inline Extended ExtendedFromDouble(double v) {
  return ExtendedFromDoubleBits(kalvit::platform::BitCast<std::uint64_t>(v));
}

inline std::uint64_t BitsOf(double v) { return kalvit::platform::BitCast<std::uint64_t>(v); }

inline std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

inline std::string RejectionMessage(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

inline constexpr Extended kPositiveZero = Extended::FromBits(0x0000, 0);
inline constexpr Extended kNegativeZero = Extended::FromBits(0x8000, 0);
inline constexpr Extended kOneTenth = Extended::FromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDu);  // 1/10 rounded up
inline constexpr Extended kTwoTo64 = Extended::FromBits(0x403F, 0x8000000000000000u);
inline constexpr Extended kAllOnes64 = Extended::FromBits(0x403E, 0xFFFFFFFFFFFFFFFFu);  // 2^64 - 1

// Equal bit patterns, or both patterns in the failure message.
inline ::testing::AssertionResult SameBits(const Extended& actual, const Extended& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "got %04X:%016llX, expected %04X:%016llX", actual.signExponent,
                static_cast<unsigned long long>(actual.significand), expected.signExponent,
                static_cast<unsigned long long>(expected.significand));
  return ::testing::AssertionFailure() << text;
}

}  // namespace kalvit::testing
