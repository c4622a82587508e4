// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The power-of-ten scaling reading and writing share (ScaleByPowerOfTen),
// as a table of exact values, and its overflow.
#include <gtest/gtest.h>

#include "core/decimal_scaling.h"
#include "core/errors.h"
#include "core/pow10_table.h"
#include "number_text_fixture.h"

namespace kalvit {
namespace {

using testing::ExtendedFromDouble;
using testing::kPositiveZero;
using testing::kNegativeZero;
using testing::kOneTenth;
using testing::SameBits;

// ------------------------------------------------------------ ScaleByPowerOfTen

TEST(ScaleByPowerOfTen, Table) {
  struct Row {
    Extended a;
    int n;
    Extended expected;
    const char* why;
  };
  const Extended one = ExtendedFromDouble(1);
  // A quiet NaN: the highest exponent with the top two significand bits set.
  const Extended nan = Extended::FromBits(0x7FFF, 0xC000000000000000u);
  // The power is put together from three tables: units 0 to 31, steps of 32 and steps of 512. The
  // index of a step is n / 32 - 1 or n / 512 - 1, so 480 is entry 14 and 4608 is entry 8. Together
  // they reach 4608 + 480 + 31 = 5119, which is why -5120 is a case of its own.
  const Row rows[] = {
      {ExtendedFromDouble(5), 0, ExtendedFromDouble(5), "n = 0 leaves A alone"},
      {nan, 0, nan, "n = 0 does not even look at A"},
      {ExtendedFromDouble(3), 5, ExtendedFromDouble(300000), "exact product"},
      {one, 27, kPow10Units[27], "last exact unit"},
      {one, 28, kPow10Units[28], "first rounded unit"},
      {one, 31, kPow10Units[31], "last unit"},
      {one, 32, kPow10Steps32[0], "first 32-step"},
      {one, 480, kPow10Steps32[14], "last 32-step"},
      {one, 512, kPow10Steps512[0], "first 512-step"},
      {one, 4608, kPow10Steps512[8], "last 512-step"},
      {one, -1, kOneTenth, "division by ten"},
      {ExtendedFromDouble(5), -1, ExtendedFromDouble(0.5), "exact quotient"},
      {ExtendedFromDouble(250), -3, ExtendedFromDouble(0.25), "exact quotient"},
      {one, -5119, kPositiveZero, "last table power: below the extended range"},
      {one, -5120, kPositiveZero, "from -5120 on the result is zero"},
      {one, -100000, kPositiveZero, "far beyond"},
      {ExtendedFromDouble(-7), -5120, kNegativeZero, "zero keeps the sign of A"},
  };
  for (const auto& row : rows) {
    // A new unit for each row keeps flags raised by one row out of the next.
    Fpu fpu;
    fpu.SetControlWord(kReadingControlWord);
    // Comparing bits tells -0 from +0 and lets the NaN row match itself, which a numeric
    // comparison would not.
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(fpu, row.a, row.n), row.expected)) << row.why << " (n = " << row.n << ")";
  }
}

TEST(ScaleByPowerOfTen, OverflowIsFlaggedWhenMaskedAndRaisedOtherwise) {
  Fpu masked;
  masked.SetControlWord(kReadingControlWord);
  // 4933 is the first power of ten above the extended range, which ends near 1.19E4932. With
  // overflow masked the result is infinity: exponent 7FFF and only the top significand bit set.
  const Extended inf = ScaleByPowerOfTen(masked, ExtendedFromDouble(1), 4933);
  EXPECT_TRUE(SameBits(inf, Extended::FromBits(0x7FFF, 0x8000000000000000u)));
  EXPECT_NE(masked.Flags() & kFlagOverflow, 0);

  // A new unit starts with the default control word, under which overflow throws.
  Fpu unmasked;
  EXPECT_THROW(ScaleByPowerOfTen(unmasked, ExtendedFromDouble(1), 4933), EOverflow);
  EXPECT_EQ(unmasked.ControlWord(), kDefaultControlWord);
  // The throw leaves no flag behind, so the unit can be used again at once.
  EXPECT_EQ(unmasked.Flags(), 0);
}

}  // namespace
}  // namespace kalvit
