// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The CPU-specific pieces of core/platform.h: the portable 128-bit integer
// and division (the ones 32-bit targets use) against the compiler's 128-bit
// integer where there is one and against exact identities everywhere, and
// the little-endian load on either byte order.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/platform.h"
#include "tests/support/x87_cases.h"

namespace kalvit::platform {
namespace {

// High word first, the same order as the two-argument PortableU128 constructor, so expected values
// read alike in both forms.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide Of(PortableU128 v) { return {High(v), Low(v)}; }
bool operator==(Wide a, Wide b) { return a.high == b.high && a.low == b.low; }
// The words are printed without padding, so {1, 0} shows as 0x1:0 and the two parts cannot simply
// be joined. std::hex stays set on a stream, hence the std::dec at the end.
std::ostream& operator<<(std::ostream& out, Wide w) {
  return out << std::hex << "0x" << w.high << ":" << w.low << std::dec;
}

TEST(PortableU128, ProductsOfTheExtremes) {
  struct Row {
    std::uint64_t a;
    std::uint64_t b;
    Wide product;
  };
  // The third row is (2^64 - 1)^2 = 2^128 - 2^65 + 1, which needs every carry between partial
  // products. The two rows around 2^32 sit on either side of the word boundary: the first product
  // just fits the low word, the second is exactly 2^64.
  const Row rows[] = {
      {0, ~0ull, {0, 0}},
      {1, ~0ull, {0, ~0ull}},
      {~0ull, ~0ull, {0xFFFFFFFFFFFFFFFEull, 1}},
      {1ull << 63, 1ull << 63, {1ull << 62, 0}},
      {0xFFFFFFFFull, 0xFFFFFFFFull, {0, 0xFFFFFFFE00000001ull}},
      {0x100000000ull, 0x100000000ull, {1, 0}},
      {0xDEADBEEFCAFEBABEull, 10, {8, 0xB2C9755DEDF34B6Cull}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Of(PortableU128{row.a} * PortableU128{row.b}), row.product) << row.a << " x " << row.b;
  }
}

TEST(PortableU128, ShiftsCarryAcrossTheWords) {
  const PortableU128 one{1};
  // Counts 0, 63, 64 and 127 are the edges: a 64-bit word may not be shifted by 64, so a formula
  // using 64 - count needs care at 0, and from 64 on one word moves whole into the other.
  EXPECT_EQ(Of(one << 0), (Wide{0, 1}));
  EXPECT_EQ(Of(one << 63), (Wide{0, 1ull << 63}));
  EXPECT_EQ(Of(one << 64), (Wide{1, 0}));
  EXPECT_EQ(Of(one << 127), (Wide{1ull << 63, 0}));
  const PortableU128 top{1ull << 63, 0};
  EXPECT_EQ(Of(top >> 63), (Wide{1, 0}));
  EXPECT_EQ(Of(top >> 64), (Wide{0, 1ull << 63}));
  EXPECT_EQ(Of(top >> 127), (Wide{0, 1}));
  EXPECT_EQ(Of(PortableU128{0, ~0ull} + PortableU128{1}), (Wide{1, 0}));
  EXPECT_EQ(Of(PortableU128{1, 0} - PortableU128{1}), (Wide{0, ~0ull}));
  // The low words alone would order these the other way round, so the high words must decide
  // first.
  EXPECT_TRUE(PortableU128(1, 0) > PortableU128(0, ~0ull));
}

// q x d + r == dividend and r < d, with the dividend's high word below d.
TEST(PortableDivideWide, QuotientAndRemainderRebuildTheDividend) {
  x87::cases::Rng rng(20261217);
  for (int i = 0; i < 200000; ++i) {
    // Setting a bit keeps the divisor from being zero; every third round sets the top bit, giving
    // a divisor of full 64-bit length.
    std::uint64_t divisor = x87::cases::SignificandPattern(rng) | (i % 3 == 0 ? 1ull << 63 : 1u);
    // The reduction keeps high below the divisor, without which the quotient would not fit in 64
    // bits.
    const std::uint64_t high = x87::cases::SignificandPattern(rng) % divisor;
    const std::uint64_t low = x87::cases::SignificandPattern(rng);
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = PortableDivideWide(high, low, divisor, remainder);
    // The identity below is not enough by itself: 17 = 2 x 5 + 7 also holds, with a quotient that
    // is one too small.
    ASSERT_LT(remainder, divisor) << high << ":" << low << " / " << divisor;
    const PortableU128 rebuilt = PortableU128{quotient} * PortableU128{divisor} + PortableU128{remainder};
    ASSERT_EQ(Of(rebuilt), (Wide{high, low})) << high << ":" << low << " / " << divisor;
    std::uint64_t fastRemainder = 0;
    ASSERT_EQ(DivideWide(high, low, divisor, fastRemainder), quotient);
    ASSERT_EQ(fastRemainder, remainder);
  }
}

#if defined(__SIZEOF_INT128__)
// The portable class against the compiler's 128-bit integer, operation by
// operation, on structured random operands.
TEST(PortableU128, AgreesWithTheCompilersInteger) {
  __extension__ typedef unsigned __int128 Native;
  // The high word is widened before the shift, since shifting a 64-bit value by 64 is undefined.
  const auto native = [](PortableU128 v) { return (Native{High(v)} << 64) | Low(v); };
  x87::cases::Rng rng(0x55313238);
  for (int i = 0; i < 200000; ++i) {
    const PortableU128 a{x87::cases::SignificandPattern(rng), x87::cases::SignificandPattern(rng)};
    const PortableU128 b{x87::cases::SignificandPattern(rng), x87::cases::SignificandPattern(rng)};
    const int shift = static_cast<int>(rng.Below(128));
    const Native na = native(a);
    const Native nb = native(b);
    // Sums, differences and products wrap modulo 2^128 on the native side, so operands that
    // overflow or borrow past the top are compared too.
    ASSERT_TRUE(native(a + b) == na + nb);
    ASSERT_TRUE(native(a - b) == na - nb);
    ASSERT_TRUE(native(a * b) == na * nb);
    ASSERT_TRUE(native(a << shift) == na << shift);
    ASSERT_TRUE(native(a >> shift) == na >> shift);
    ASSERT_EQ(a < b, na < nb);
    ASSERT_EQ(CountLeadingZeros(native(a)), CountLeadingZeros(a));
  }
}
#endif

TEST(LoadLittleEndian64, ReadsTheFirstByteAsTheLowestOnEveryCpu) {
  const char bytes[] = "\x01\x02\x03\x04\x05\x06\x07\x08";
  // The byte at the lowest address, 0x01, must end up in the lowest eight bits; a plain copy on a
  // big-endian CPU would give 0x0102030405060708.
  EXPECT_EQ(LoadLittleEndian64(bytes), 0x0807060504030201ull);
  const char digits[] = "12345678";
  EXPECT_EQ(LoadLittleEndian64(digits) & 0xFF, static_cast<std::uint64_t>('1'));
}

}  // namespace
}  // namespace kalvit::platform
