// Reading and writing number text: NumberFromText, ScaleByPowerOfTen,
// DecimalFormOf and NumberToText, as tables of cases with exact values.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/number_text.h"
#include "core/pow10_table.h"
#include "number_text_helpers.h"

namespace kalvit {
namespace {

using testing::ExtendedFromDouble;
using testing::ExtendedFromDoubleBits;
using testing::RejectionMessage;
using testing::Repeat;

// The first argument holds the sign in bit 15 and an exponent biased by 16383 below it; the second
// is the 64-bit significand with its integer bit written out.
constexpr Extended kPositiveZero = Extended::FromBits(0x0000, 0);
constexpr Extended kNegativeZero = Extended::FromBits(0x8000, 0);
// 0x3FFB is 16379, which gives the exponent -4, and 0.1 is 1.6 * 2^-4. The significand 1.6 * 2^63
// repeats the digit C without end, so the last digit rounds up to D.
constexpr Extended kOneTenth = Extended::FromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDu);  // 1/10 rounded up
// 0x403F is 16447, and 16447 - 16383 = 64, with a significand of exactly 1.
constexpr Extended kTwoTo64 = Extended::FromBits(0x403F, 0x8000000000000000u);
// The exponent is 63 here, so the significand bits read directly as an integer.
constexpr Extended kAllOnes64 = Extended::FromBits(0x403E, 0xFFFFFFFFFFFFFFFFu);  // 2^64 - 1

::testing::AssertionResult SameBits(const Extended& actual, const Extended& expected) {
  // A comparison of patterns tells 0 from -0 and lets a NaN equal itself, which the tables below
  // need for their zero and NaN rows.
  if (actual == expected) return ::testing::AssertionSuccess();
  char text[96];
  // The casts match %llX on platforms where the 64-bit type is unsigned long.
  std::snprintf(text, sizeof text, "got %04X:%016llX, expected %04X:%016llX",
                actual.signExponent, static_cast<unsigned long long>(actual.significand),
                expected.signExponent, static_cast<unsigned long long>(expected.significand));
  return ::testing::AssertionFailure() << text;
}

// ------------------------------------------------------------ NumberFromText

struct ReadRow {
  // A std::string and not a char pointer, because one row has a NUL inside and its length must
  // survive.
  std::string text;
  Extended expected;
  const char* why;
};

std::vector<ReadRow> AcceptedTexts() {
  // The row with the NUL passes its length of 6; without it the string would end at "12" and the
  // row would test nothing new. In the row with 6000 zeros the final 1 is the 6001st fraction
  // digit, so its scale is -6001, past the limit of -5120. 2^64 needs 65 bits as an integer but is
  // a power of two, so it is still exact.
  return {
      {"37", ExtendedFromDouble(37), "plain integer"},
      {"0", kPositiveZero, "zero"},
      {" 12 ", ExtendedFromDouble(12), "one blank before and after"},
      {"   12", ExtendedFromDouble(12), "several leading blanks"},
      {"+12", ExtendedFromDouble(12), "plus sign"},
      {"-40", ExtendedFromDouble(-40), "minus sign"},
      {"-0", kNegativeZero, "negative zero keeps its sign"},
      {"-.", kNegativeZero, "separator alone after minus"},
      {"+.", kPositiveZero, "separator alone after plus"},
      {".", kPositiveZero, "separator alone reads as zero"},
      {"5.", ExtendedFromDouble(5), "trailing separator"},
      {".5", ExtendedFromDouble(0.5), "leading separator"},
      {".e5", kPositiveZero, "separator then exponent"},
      {"0.1", kOneTenth, "1 / 10 rounded to 64 bits"},
      {"1e", ExtendedFromDouble(1), "exponent letter without digits"},
      {"1e+", ExtendedFromDouble(1), "exponent sign without digits"},
      {"1E-", ExtendedFromDouble(1), "upper-case letter, minus, no digits"},
      {"1e3", ExtendedFromDouble(1000), "exponent"},
      {"1E+3", ExtendedFromDouble(1000), "exponent with plus"},
      {"25e-2", ExtendedFromDouble(0.25), "negative exponent, exact"},
      {"1e0005", ExtendedFromDouble(100000), "leading zeros in the exponent are free"},
      {"0.0000", kPositiveZero, "zero with fraction digits"},
      {"000000000000000000000000000037", ExtendedFromDouble(37), "leading zeros"},
      {"123456789012345", ExtendedFromDouble(123456789012345.0), "15 digits"},
      {"18446744073709551615", kAllOnes64, "2^64 - 1, the largest exact 64-bit significand"},
      {"18446744073709551616", kTwoTo64, "2^64"},
      {"1e-4999", kPositiveZero, "underflows to zero, accepted"},
      {"0." + Repeat('0', 6000) + "1", kPositiveZero, "scale beyond -5120 reads as zero"},
      {std::string("12\0abc", 6), ExtendedFromDouble(12), "reading stops at a NUL"},
  };
}

TEST(NumberFromText, AcceptedTextsGiveExactValues) {
  for (const auto& row : AcceptedTexts()) {
    // A new unit for each row, so that no flag or control word left by one text can affect the
    // next.
    Fpu fpu;
    Extended value{};
    ASSERT_NO_THROW(value = NumberFromText(fpu, row.text, '.')) << row.why;
    EXPECT_TRUE(SameBits(value, row.expected)) << row.why << ": \"" << row.text << "\"";
  }
}

// Values near the top of the extended range are accepted (the narrowing to
// a double rejects them later, not the reading).
TEST(NumberFromText, LargestValuesAreAccepted) {
  // 4932 nines stay below the largest extended value, about 1.19E4932. The last text is 10^4932
  // before its exponent is applied and 10^932 after it; one more zero would overflow first, which
  // is a row in RejectedTexts.
  const std::string texts[] = {"1e4932", "1e0500", "1e500", Repeat('9', 4932),
                               "1" + Repeat('0', 4932) + "e-4000"};
  for (const auto& text : texts) {
    Fpu fpu;
    Extended value{};
    ASSERT_NO_THROW(value = NumberFromText(fpu, text, '.')) << text.substr(0, 20);
    // The exponent 0x7FFF belongs to infinity and NaN, so this rules out an overflow that was
    // returned as a value.
    EXPECT_NE(value.BiasedExponent(), 0x7FFF) << text.substr(0, 20);
    // A loose lower bound of 2^1001. The smallest text, 1e500, is near 2^1661, while an exponent
    // cut short to 50 would give about 2^166 and fail.
    EXPECT_GT(value.BiasedExponent(), 16383 + 1000) << text.substr(0, 20);
  }
}

std::vector<std::string> RejectedTexts() {
  // Some literals are split on purpose: "\xA0" directly followed by 5 would be read as one longer
  // hex escape, and "\0" followed by 5 as one octal escape. The strings with a NUL pass their
  // length for the same reason as in AcceptedTexts. 1e4999 and 1e5000 belong together: after 499
  // one more exponent digit is taken, after 500 none is, so the first fails by overflow and the
  // second by a leftover character. The sticky rows would be in range, or nearer to it, if the
  // exponent were applied to an unlimited accumulator.
  return {
      "",              // nothing at all
      "-",             // lone minus
      "+",             // lone plus
      "1-2",           // sign inside
      "1.2.3",         // second separator
      "--5",           // two signs
      "+-5",           // two signs
      "- 5",           // blank after the sign
      "1 2",           // blank between digits
      "1,5",           // comma while the separator is "."
      "abc",           // letters
      " ",             // a single blank
      "e5",            // exponent without digits before it
      "E5",            // the same, upper case
      "0x10",          // no hexadecimal
      "..5",           // two separators
      "5..",           // two separators
      "5-",            // trailing sign
      "\t5",           // tab is not a blank
      "5\t",           // tab is not a blank
      "\xC2\xA0" "5",  // no-break space is not a blank
      "\xEF\xBC\x91\xEF\xBC\x92",  // full-width digits 1 and 2
      "1e5000",        // exponent digits stop at 500, the last "0" is left
      "1e-5000",       // the same with a minus
      "1e4933",        // overflows the extended range
      "1e4999",        // the largest exponent taken, overflows
      "5 e3",          // blank before the exponent
      "5e 3",          // blank inside the exponent
      "1e5.",          // separator after the exponent
      std::string("\0", 1),      // a NUL ends the text before any digit
      std::string("-\0" "5", 3), // the digit after the NUL is not read
      Repeat('9', 4933),         // the accumulator overflows
      "0." + Repeat('9', 5000),  // the accumulator overflows in the fraction
      "1" + Repeat('0', 4933) + "e-4000",  // sticky: the exponent cannot undo it
      Repeat('9', 4933) + "e-4999",        // sticky, with the largest negative exponent
      "." + Repeat('9', 4933) + "e4999",   // sticky in the fraction
  };
}

TEST(NumberFromText, RejectedTextsQuoteTheWholeText) {
  for (const auto& text : RejectedTexts()) {
    Fpu fpu;
    try {
      NumberFromText(fpu, text, '.');
      // Not fatal, so one wrongly accepted text does not hide the results of the rows after it.
      ADD_FAILURE() << "accepted: \"" << text.substr(0, 40) << "\"";
    } catch (const EConvertError& error) {
      // Both sides are std::string, so bytes behind an embedded NUL are compared too: the message
      // must quote the whole input even where reading stopped early.
      EXPECT_EQ(error.Message(), RejectionMessage(text)) << text.substr(0, 40);
      // A rejection leaves by exception, and the unit must be as clear on that path as a new one.
      EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord);
      EXPECT_EQ(fpu.Flags(), 0);
    }
  }
}

TEST(NumberFromText, FourThousandNineHundredThirtyThreeNinesAreQuotedInFull) {
  Fpu fpu;
  const std::string nines = Repeat('9', 4933);
  try {
    NumberFromText(fpu, nines, '.');
    FAIL() << "accepted 4933 nines";
  } catch (const EConvertError& error) {
    // 4933 + 38 = 4971 characters. The size is asserted first, so a shortened message fails with
    // two numbers and not with thousands of nines.
    ASSERT_EQ(error.Message().size(), nines.size() + 38);  // two quotes and 36 characters of words
    // The wording is spelled out here, which checks it independently of the RejectionMessage
    // helper.
    EXPECT_EQ(error.Message(), "'" + nines + "' is not a valid floating point value");
  }
}

TEST(NumberFromText, SeparatorIsAnArgument) {
  struct Row {
    const char* text;
    char separator;
    bool accepted;
    // Not used for rejected rows, nor for "36,6", whose empty value is replaced in the loop.
    Extended expected;
  };
  const Row rows[] = {
      {"36,6", ',', true, Extended{}},  // value compared with "36.6" below
      {",5", ',', true, ExtendedFromDouble(0.5)},
      {"5,", ',', true, ExtendedFromDouble(5)},
      {",", ',', true, kPositiveZero},
      {"36.6", ',', false, Extended{}},  // a full stop is not the separator now
      {"1,5", '.', false, Extended{}},
  };
  Fpu fpu;
  // 36.6 has no exact binary form, and a double literal would carry only 53 bits of it. The same
  // number read with a full stop serves as the 64-bit reference.
  const Extended withStop = NumberFromText(fpu, "36.6", '.');
  for (const auto& row : rows) {
    if (!row.accepted) {
      EXPECT_THROW(NumberFromText(fpu, row.text, row.separator), EConvertError) << row.text;
      continue;
    }
    const Extended value = NumberFromText(fpu, row.text, row.separator);
    // The text is a char pointer, so == would compare addresses; strcmp compares the characters.
    const Extended expected = std::strcmp(row.text, "36,6") == 0 ? withStop : row.expected;
    EXPECT_TRUE(SameBits(value, expected)) << row.text;
  }
}

// The caller's control word is back and no flag is pending afterwards, for
// a value and for a rejection; the caller's rounding does not leak in.
TEST(NumberFromText, ControlWordAndFlagsAfterReading) {
  struct Row {
    // In an x87 control word bits 8 and 9 select the precision and bits 10 and 11 the rounding.
    // 0x1F32 has 11 in both fields, 64 bits and toward zero, and 0x1032 has 00 in both, 24 bits
    // and to nearest.
    std::uint16_t callerWord;
    std::string text;
    bool accepted;
  };
  const Row rows[] = {
      {kDefaultControlWord, "0.1", true},
      {0x1F32, "0.1", true},  // caller rounds toward zero
      {0x1732, "0.1", true},  // caller rounds down
      {0x1B3F, "0.1", true},  // caller rounds up, everything masked
      {0x1032, "0.1", true},  // caller at 24-bit precision
      {kDefaultControlWord, "1-2", false},
      {0x1F32, Repeat('9', 5000), false},
  };
  for (const auto& row : rows) {
    Fpu fpu;
    // Under this word the inexact 1/3 sets a flag and does not throw. The caller's word is set
    // only after the division, so the setup is the same for each row.
    fpu.SetControlWord(kReadingControlWord);
    fpu.Div(ExtendedFromDouble(1), ExtendedFromDouble(3));  // leaves the inexact flag
    // Makes sure that a flag is really set by the division; otherwise finding none after the
    // reading would prove little.
    ASSERT_NE(fpu.Flags(), 0);
    fpu.SetControlWord(row.callerWord);
    bool accepted = true;
    Extended value{};
    try {
      value = NumberFromText(fpu, row.text, '.');
    } catch (const EConvertError&) {
      // Only recorded here, so that the checks of control word and flags below run for rejected
      // rows as well.
      accepted = false;
    }
    EXPECT_EQ(accepted, row.accepted) << row.text;
    EXPECT_EQ(fpu.ControlWord(), row.callerWord) << std::hex << row.callerWord;
    EXPECT_EQ(fpu.Flags(), 0) << std::hex << row.callerWord;
    if (accepted) {
      // Each accepted row reads "0.1", so one constant is enough; an accepted row with another
      // text would need its own expected value. Rounding toward zero would end the significand in
      // CC and not CD, and 24-bit precision would leave its low 40 bits zero, so a leaked caller
      // setting is visible.
      EXPECT_TRUE(SameBits(value, kOneTenth)) << std::hex << row.callerWord;
    }
  }
}

// Long texts stay linear: a 10 MB digit text is rejected well within a second
// on the development machine; the bound here only catches quadratic work.
TEST(NumberFromText, TenMegabyteDigitTextIsRejectedQuickly) {
  // Sevens and not zeros, so the value overflows after about 4933 digits while nearly all of the
  // text is still to come.
  const std::string digits = Repeat('7', 10'000'000);
  Fpu fpu;
  // A steady clock cannot be set back or forward during the measurement.
  const auto start = std::chrono::steady_clock::now();
  // Stays 0 if nothing is thrown, and then the size check below fails.
  std::size_t messageSize = 0;
  try {
    NumberFromText(fpu, digits, '.');
  } catch (const EConvertError& error) {
    messageSize = error.Message().size();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("10 MB digit text rejected in %.3f s\n", seconds);
  EXPECT_EQ(messageSize, digits.size() + 38);
  EXPECT_LT(seconds, 5.0);
}

TEST(NumberFromText, TenMegabyteZeroFractionReadsAsZero) {
  // The only nonzero digit has the scale -10000001, far past the limit where results become zero.
  // The whole text is valid, so unlike the digit text above it must be accepted.
  const std::string text = "0." + Repeat('0', 10'000'000) + "1";
  Fpu fpu;
  EXPECT_TRUE(SameBits(NumberFromText(fpu, text, '.'), kPositiveZero));
}

// ------------------------------------------------------------ ScaleByPowerOfTen

TEST(ScaleByPowerOfTen, Table) {
  struct Row {
    Extended a;
    // The power of ten: the expected value is a times 10^n, rounded to 64 bits where it is not
    // exact.
    int n;
    Extended expected;
    const char* why;
  };
  const Extended one = ExtendedFromDouble(1);
  // A quiet NaN: all exponent bits set and the top two bits of the significand set.
  const Extended nan = Extended::FromBits(0x7FFF, 0xC000000000000000u);
  // The rows touch the ends of three tables. Units cover 10^0 to 10^31, entry i of kPow10Steps32
  // is 10^(32 * (i + 1)) and entry i of kPow10Steps512 is 10^(512 * (i + 1)). The largest sum is
  // 31 + 480 + 4608 = 5119, which is why -5119 and -5120 are tested side by side. 10^27 is the
  // last exact unit because 5^27 still fits 64 bits and 5^28 does not.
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
    Fpu fpu;
    // The scaling works under the control word it finds, so the masked word is set here; the next
    // test shows what an unmasked overflow does.
    fpu.SetControlWord(kReadingControlWord);
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(fpu, row.a, row.n), row.expected))
        << row.why << " (n = " << row.n << ")";
  }
}

TEST(ScaleByPowerOfTen, OverflowIsFlaggedWhenMaskedAndRaisedOtherwise) {
  Fpu masked;
  masked.SetControlWord(kReadingControlWord);
  // 4933 is the smallest power that overflows from 1, since the largest extended value is about
  // 1.19E4932.
  const Extended inf = ScaleByPowerOfTen(masked, ExtendedFromDouble(1), 4933);
  EXPECT_TRUE(SameBits(inf, Extended::FromBits(0x7FFF, 0x8000000000000000u)));
  EXPECT_NE(masked.Flags() & kFlagOverflow, 0);

  Fpu unmasked;
  // A new unit has the default control word, under which the same overflow throws instead of
  // returning infinity.
  EXPECT_THROW(ScaleByPowerOfTen(unmasked, ExtendedFromDouble(1), 4933), EOverflow);
  EXPECT_EQ(unmasked.ControlWord(), kDefaultControlWord);
  // The flag that caused the exception must not stay set, or a later operation would seem to have
  // raised it.
  EXPECT_EQ(unmasked.Flags(), 0);
}

// ------------------------------------------------------------ DecimalFormOf

TEST(DecimalFormOf, Table) {
  struct Row {
    Extended value;
    // The decimal point stands before the first digit, so the value is 0.digits * 10^exponent: 1
    // has the exponent 1 and the digits "1", and -1234.5 has 4 and "12345". Infinity and NaN use
    // reserved values of this field.
    std::int16_t exponent;
    bool negative;
    // At most 15 digits with trailing zeros removed, so 1000 gives just "1". Zero, infinity and
    // NaN have no digits.
    const char* digits;
    const char* why;
  };
  // 999 and 1000 both lie between 2^9 and 2^10, so an estimate from the binary exponent alone is
  // the same for both: 9 * 19728 / 2^16 is 2.71, which suits 999 and is one too small for 1000. In
  // the carry row, rounding 999999999999999.5 to 15 digits gives 10^15, that is 0.1 * 10^16, so
  // the exponent becomes 16 and one digit is left. For the last row -877 * 19728 / 2^16 is about
  // -263.999, while the true logarithm is about -264.003, on the other side of a whole number.
  const Row rows[] = {
      {kPositiveZero, 0, false, "", "zero"},
      {kNegativeZero, 0, false, "", "negative zero loses its sign"},
      {Extended::FromBits(0x0000, 1), 0, false, "", "extended subnormal counts as zero"},
      {Extended::FromBits(0x8000, 0x4000000000000000u), 0, false, "", "negative subnormal"},
      {Extended::FromBits(0x7FFF, 0x8000000000000000u), DecimalForm::kInfinity, false, "",
       "infinity"},
      {Extended::FromBits(0xFFFF, 0x8000000000000000u), DecimalForm::kInfinity, true, "",
       "negative infinity"},
      {Extended::FromBits(0x7FFF, 0xC000000000000000u), DecimalForm::kNaN, false, "", "NaN"},
      {Extended::FromBits(0xFFFF, 0x8000000000000001u), DecimalForm::kNaN, false, "",
       "negative NaN: no sign"},
      {Extended::FromBits(0xFFFF, 0x4000000000000000u), DecimalForm::kInfinity, true, "",
       "integer bit clear: treated as infinity"},
      {ExtendedFromDouble(1), 1, false, "1", "one"},
      {ExtendedFromDouble(-1234.5), 4, true, "12345", "negative"},
      {ExtendedFromDouble(123456789012344.5), 15, false, "123456789012345",
       "tie at the 16th digit goes up"},
      {ExtendedFromDouble(999999999999999.5), 16, false, "1", "carry past the first digit"},
      {ExtendedFromDouble(1000), 4, false, "1", "E estimated one too small (1000 <= v < 1024)"},
      {ExtendedFromDouble(1023), 4, false, "1023", "E estimated one too small"},
      {ExtendedFromDouble(999), 3, false, "999", "E exact"},
      {ExtendedFromDoubleBits(0x3FB999999999999Au), 0, false, "1", "the double nearest 0.1"},
      {Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFFu), 4933, false, "118973149535723",
       "largest extended"},
      {Extended::FromBits(0x0001, 0x8000000000000000u), -4931, false, "336210314311209",
       "smallest normal extended"},
      // 2^-877 <= v < 10^-264: 19728 / 2^16 is a little below log10(2), so the
      // estimate is one too large here (possible only for e2 <= -681) and the
      // 18 digits start with a zero.
      // Results of the two formulas never come this close to zero.
      {ExtendedFromDouble(9.97343145375715e-265), -263, false, "099734314537571",
       "E estimated one too large: leading zero kept"},
  };
  for (const auto& row : rows) {
    Fpu fpu;
    const DecimalForm form = DecimalFormOf(fpu, row.value);
    EXPECT_EQ(form.Exponent, row.exponent) << row.why;
    EXPECT_EQ(form.Negative, row.negative) << row.why;
    // Compares the characters up to the NUL, not the addresses of the two arrays.
    EXPECT_STREQ(form.Digits, row.digits) << row.why;
  }
}

// ------------------------------------------------------------ NumberToText

TEST(NumberToText, Table) {
  struct Row {
    Extended value;
    // Used in place of the decimal point in both notations; the rows with a comma cover each of
    // them.
    char separator;
    const char* text;
    const char* why;
  };
  // Exponents from -3 to 15, in the sense of DecimalFormOf, are written in fixed notation and
  // others in scientific. 0.0001 is 0.1 * 10^-3 and stays fixed, 0.00001 has the exponent -4 and
  // becomes 1E-5. The E value is one less than that exponent, because one digit stands before the
  // separator: 10^15 has 16 and is written 1E15, without a plus sign. The choice follows the
  // rounding, so 999999999999999.5 is scientific too. The smallest subnormal double is a normal
  // extended value and keeps its digits, while an extended subnormal is written as "0".
  const Row rows[] = {
      {kPositiveZero, '.', "0", "zero"},
      {kNegativeZero, '.', "0", "negative zero"},
      {ExtendedFromDoubleBits(0x4059000000000000u), '.', "100", "100"},
      {ExtendedFromDoubleBits(0x3FE0000000000000u), '.', "0.5", "0.5"},
      {ExtendedFromDoubleBits(0xC0934A0000000000u), '.', "-1234.5", "-1234.5"},
      {ExtendedFromDoubleBits(0x3FB999999999999Au), '.', "0.1", "double nearest 0.1"},
      {ExtendedFromDoubleBits(0x3FD5555555555555u), '.', "0.333333333333333", "nearest 1/3"},
      {ExtendedFromDoubleBits(0x3FE5555555555555u), '.', "0.666666666666667", "nearest 2/3"},
      {ExtendedFromDoubleBits(0x3F1A36E2EB1C432Du), '.', "0.0001",
       "nearest 0.0001, last fixed exponent (-3)"},
      {ExtendedFromDoubleBits(0x3EE4F8B588E368F1u), '.', "1E-5",
       "nearest 0.00001, first scientific below"},
      {ExtendedFromDoubleBits(0xBE90C6F7A0B5ED8Du), '.', "-2.5E-7", "nearest -2.5E-7"},
      {ExtendedFromDoubleBits(0x430C6BF52633FFF8u), '.', "999999999999999",
       "largest fixed: exponent 15"},
      {ExtendedFromDoubleBits(0x430C6BF52633FFFCu), '.', "1E15", "999999999999999.5 rounds up"},
      {ExtendedFromDoubleBits(0x430C6BF526340000u), '.', "1E15", "10^15, first scientific above"},
      {ExtendedFromDoubleBits(0x42DC12218377DE20u), '.', "123456789012345",
       "123456789012344.5, tie goes up"},
      {ExtendedFromDoubleBits(0x437B69B4BA630F35u), '.', "1.23456789012346E17",
       "nearest 123456789012345678"},
      {ExtendedFromDoubleBits(0x7FEFFFFFFFFFFFFFu), '.', "1.79769313486232E308",
       "largest double"},
      {ExtendedFromDoubleBits(0x0000000000000001u), '.', "4.94065645841247E-324",
       "smallest subnormal double"},
      {ExtendedFromDoubleBits(0x42D6BCC41E900000u), '.', "100000000000000", "10^14, trailing zeros"},
      {Extended::FromBits(0x7FFF, 0x8000000000000000u), '.', "INF", "infinity"},
      {Extended::FromBits(0xFFFF, 0x8000000000000000u), '.', "-INF", "negative infinity"},
      {Extended::FromBits(0x7FFF, 0xC000000000000000u), '.', "NAN", "NaN"},
      {Extended::FromBits(0xFFFF, 0xC000000000000000u), '.', "NAN", "negative NaN"},
      {Extended::FromBits(0x0000, 0x0000000000000001u), '.', "0", "extended subnormal"},
      {Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFFu), '.', "1.18973149535723E4932",
       "largest extended"},
      {Extended::FromBits(0x0001, 0x8000000000000000u), '.', "3.36210314311209E-4932",
       "smallest normal extended"},
      {ExtendedFromDoubleBits(0x3FE0000000000000u), ',', "0,5", "separator ','"},
      {ExtendedFromDoubleBits(0xBE90C6F7A0B5ED8Du), ',', "-2,5E-7", "separator in scientific"},
      {ExtendedFromDoubleBits(0xC0934A0000000000u), ',', "-1234,5", "separator ','"},
      {ExtendedFromDouble(9.97343145375715e-265), '.', "0.99734314537571E-264",
       "E estimated one too large: the leading zero is written"},
  };
  for (const auto& row : rows) {
    // A new unit for each row, so the order of the rows does not matter.
    Fpu fpu;
    EXPECT_EQ(NumberToText(fpu, row.value, row.separator), row.text) << row.why;
  }
}

TEST(NumberToText, AppendKeepsWhatIsThere) {
  Fpu fpu;
  std::string out = "x=";
  // The text is added behind the existing characters, so a caller can build a longer line in one
  // string; clearing it first would lose the "x=".
  AppendNumberText(fpu, ExtendedFromDouble(-1234.5), '.', out);
  EXPECT_EQ(out, "x=-1234.5");
}

}  // namespace
}  // namespace kalvit
