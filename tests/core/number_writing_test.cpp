// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing number text: the decimal decomposition (DecimalFormOf) and the
// text (NumberToText), as tables of cases with exact values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/number_writing.h"
#include "number_text_fixture.h"

namespace kalvit {
namespace {

using testing::ExtendedFromDouble;
using testing::ExtendedFromDoubleBits;
using testing::kPositiveZero;
using testing::kNegativeZero;

// ------------------------------------------------------------ DecimalFormOf

TEST(DecimalFormOf, Table) {
  // A finite nonzero value reads as 0.digits x 10^exponent, so 1 is digits "1" with exponent 1,
  // and -1234.5 is "12345" with exponent 4 and the sign held apart.
  struct Row {
    Extended value;
    // For infinity and NaN this holds the marker kInfinity or kNaN instead of a power. Zero has a
    // plain 0 here, and the digits are empty in all three cases, so empty digits alone do not mean
    // zero.
    std::int16_t exponent;
    bool negative;
    // At most 15 digits with trailing zeros dropped: 1000 and 1 both give "1" and differ only in
    // the exponent.
    const char* digits;
    const char* why;
  };
  // The rows for 999 and 1000 belong together: both have binary exponent 9, and 9 x 19728 / 65536
  // is about 2.71, so an estimate from the binary exponent alone cannot tell 3 from 4. In the
  // carry row the sixteenth digit of 999999999999999.5 is a 5, the carry runs through all fifteen
  // nines, and the result is "1" with the exponent raised from 15 to 16. The last row keeps
  // fourteen significant digits, because the leading zero takes one of the fifteen places.
  const Row rows[] = {
      {kPositiveZero, 0, false, "", "zero"},
      {kNegativeZero, 0, false, "", "negative zero loses its sign"},
      {Extended::FromBits(0x0000, 1), 0, false, "", "extended subnormal counts as zero"},
      {Extended::FromBits(0x8000, 0x4000000000000000u), 0, false, "", "negative subnormal"},
      {Extended::FromBits(0x7FFF, 0x8000000000000000u), DecimalForm::kInfinity, false, "", "infinity"},
      {Extended::FromBits(0xFFFF, 0x8000000000000000u), DecimalForm::kInfinity, true, "", "negative infinity"},
      {Extended::FromBits(0x7FFF, 0xC000000000000000u), DecimalForm::kNaN, false, "", "NaN"},
      {Extended::FromBits(0xFFFF, 0x8000000000000001u), DecimalForm::kNaN, false, "", "negative NaN: no sign"},
      {Extended::FromBits(0xFFFF, 0x4000000000000000u), DecimalForm::kInfinity, true, "",
       "integer bit clear: treated as infinity"},
      {ExtendedFromDouble(1), 1, false, "1", "one"},
      {ExtendedFromDouble(-1234.5), 4, true, "12345", "negative"},
      {ExtendedFromDouble(123456789012344.5), 15, false, "123456789012345", "tie at the 16th digit goes up"},
      {ExtendedFromDouble(999999999999999.5), 16, false, "1", "carry past the first digit"},
      {ExtendedFromDouble(1000), 4, false, "1", "E estimated one too small (1000 <= v < 1024)"},
      {ExtendedFromDouble(1023), 4, false, "1023", "E estimated one too small"},
      {ExtendedFromDouble(999), 3, false, "999", "E exact"},
      {ExtendedFromDoubleBits(0x3FB999999999999Au), 0, false, "1", "the double nearest 0.1"},
      {Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFFu), 4933, false, "118973149535723", "largest extended"},
      {Extended::FromBits(0x0001, 0x8000000000000000u), -4931, false, "336210314311209", "smallest normal extended"},
      // 2^-877 <= v < 10^-264: 19728 / 2^16 is a little below log10(2), so the
      // estimate is one too large here (possible only for e2 <= -681) and the
      // 18 digits start with a zero.
      // Results of the two formulas never come this close to zero.
      {ExtendedFromDouble(9.97343145375715e-265), -263, false, "099734314537571",
       "E estimated one too large: leading zero kept"},
  };
  for (const auto& row : rows) {
    // A new unit for each row, so a control word or flag left by one conversion cannot influence
    // the next.
    Fpu fpu;
    const DecimalForm form = DecimalFormOf(fpu, row.value);
    EXPECT_EQ(form.Exponent, row.exponent) << row.why;
    EXPECT_EQ(form.Negative, row.negative) << row.why;
    // EXPECT_STREQ compares characters up to the NUL, so the digits must be terminated even when
    // empty.
    EXPECT_STREQ(form.Digits, row.digits) << row.why;
  }
}

// ------------------------------------------------------------ NumberToText

TEST(NumberToText, Table) {
  struct Row {
    Extended value;
    char separator;
    const char* text;
    const char* why;
  };
  // In terms of the decimal exponent E of the table above, -3 to 15 gives fixed notation and a
  // finite nonzero value outside that range gives scientific, with E - 1 printed. So 0.0001 (E =
  // -3) stays fixed, 0.00001 (E = -4) becomes "1E-5", and 10^15 (E = 16) becomes "1E15". The
  // choice depends on the rounded digits, which is why 999999999999999.5 is already scientific.
  // Infinity keeps its sign, NaN does not.
  const Row rows[] = {
      {kPositiveZero, '.', "0", "zero"},
      {kNegativeZero, '.', "0", "negative zero"},
      {ExtendedFromDoubleBits(0x4059000000000000u), '.', "100", "100"},
      {ExtendedFromDoubleBits(0x3FE0000000000000u), '.', "0.5", "0.5"},
      {ExtendedFromDoubleBits(0xC0934A0000000000u), '.', "-1234.5", "-1234.5"},
      {ExtendedFromDoubleBits(0x3FB999999999999Au), '.', "0.1", "double nearest 0.1"},
      {ExtendedFromDoubleBits(0x3FD5555555555555u), '.', "0.333333333333333", "nearest 1/3"},
      {ExtendedFromDoubleBits(0x3FE5555555555555u), '.', "0.666666666666667", "nearest 2/3"},
      {ExtendedFromDoubleBits(0x3F1A36E2EB1C432Du), '.', "0.0001", "nearest 0.0001, last fixed exponent (-3)"},
      {ExtendedFromDoubleBits(0x3EE4F8B588E368F1u), '.', "1E-5", "nearest 0.00001, first scientific below"},
      {ExtendedFromDoubleBits(0xBE90C6F7A0B5ED8Du), '.', "-2.5E-7", "nearest -2.5E-7"},
      {ExtendedFromDoubleBits(0x430C6BF52633FFF8u), '.', "999999999999999", "largest fixed: exponent 15"},
      {ExtendedFromDoubleBits(0x430C6BF52633FFFCu), '.', "1E15", "999999999999999.5 rounds up"},
      {ExtendedFromDoubleBits(0x430C6BF526340000u), '.', "1E15", "10^15, first scientific above"},
      {ExtendedFromDoubleBits(0x42DC12218377DE20u), '.', "123456789012345", "123456789012344.5, tie goes up"},
      {ExtendedFromDoubleBits(0x437B69B4BA630F35u), '.', "1.23456789012346E17", "nearest 123456789012345678"},
      {ExtendedFromDoubleBits(0x7FEFFFFFFFFFFFFFu), '.', "1.79769313486232E308", "largest double"},
      {ExtendedFromDoubleBits(0x0000000000000001u), '.', "4.94065645841247E-324", "smallest subnormal double"},
      {ExtendedFromDoubleBits(0x42D6BCC41E900000u), '.', "100000000000000", "10^14, trailing zeros"},
      {Extended::FromBits(0x7FFF, 0x8000000000000000u), '.', "INF", "infinity"},
      {Extended::FromBits(0xFFFF, 0x8000000000000000u), '.', "-INF", "negative infinity"},
      {Extended::FromBits(0x7FFF, 0xC000000000000000u), '.', "NAN", "NaN"},
      {Extended::FromBits(0xFFFF, 0xC000000000000000u), '.', "NAN", "negative NaN"},
      {Extended::FromBits(0x0000, 0x0000000000000001u), '.', "0", "extended subnormal"},
      {Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFFu), '.', "1.18973149535723E4932", "largest extended"},
      {Extended::FromBits(0x0001, 0x8000000000000000u), '.', "3.36210314311209E-4932", "smallest normal extended"},
      {ExtendedFromDoubleBits(0x3FE0000000000000u), ',', "0,5", "separator ','"},
      {ExtendedFromDoubleBits(0xBE90C6F7A0B5ED8Du), ',', "-2,5E-7", "separator in scientific"},
      {ExtendedFromDoubleBits(0xC0934A0000000000u), ',', "-1234,5", "separator ','"},
      {ExtendedFromDouble(9.97343145375715e-265), '.', "0.99734314537571E-264",
       "E estimated one too large: the leading zero is written"},
  };
  for (const auto& row : rows) {
    Fpu fpu;
    EXPECT_EQ(NumberToText(fpu, row.value, row.separator), row.text) << row.why;
  }
}

// The string starts non-empty because an implementation that assigned instead of appending would
// pass with an empty one.
TEST(NumberToText, AppendKeepsWhatIsThere) {
  Fpu fpu;
  std::string out = "x=";
  AppendNumberText(fpu, ExtendedFromDouble(-1234.5), '.', out);
  EXPECT_EQ(out, "x=-1234.5");
}

}  // namespace
}  // namespace kalvit
