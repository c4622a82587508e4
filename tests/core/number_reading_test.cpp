// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading number text (NumberFromText), as tables of texts with exact
// values and of rejected texts; the control word and flags around it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/number_reading.h"
#include "number_text_fixture.h"

namespace kalvit {
namespace {

using testing::ExtendedFromDouble;
using testing::RejectionMessage;
using testing::Repeat;
using testing::kPositiveZero;
using testing::kNegativeZero;
using testing::kOneTenth;
using testing::kTwoTo64;
using testing::kAllOnes64;
using testing::SameBits;

// ------------------------------------------------------------ NumberFromText

struct ReadRow {
  std::string text;
  Extended expected;
  const char* why;
};

std::vector<ReadRow> AcceptedTexts() {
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
    Fpu fpu;
    Extended value{};
    ASSERT_NO_THROW(value = NumberFromText(fpu, row.text, '.')) << row.why;
    EXPECT_TRUE(SameBits(value, row.expected)) << row.why << ": \"" << row.text << "\"";
  }
}

// Values near the top of the extended range are accepted (the narrowing to
// a double rejects them later, not the reading).
TEST(NumberFromText, LargestValuesAreAccepted) {
  const std::string texts[] = {"1e4932", "1e0500", "1e500", Repeat('9', 4932), "1" + Repeat('0', 4932) + "e-4000"};
  for (const auto& text : texts) {
    Fpu fpu;
    Extended value{};
    ASSERT_NO_THROW(value = NumberFromText(fpu, text, '.')) << text.substr(0, 20);
    EXPECT_NE(value.BiasedExponent(), 0x7FFF) << text.substr(0, 20);
    EXPECT_GT(value.BiasedExponent(), 16383 + 1000) << text.substr(0, 20);
  }
}

std::vector<std::string> RejectedTexts() {
  return {
      "",       // nothing at all
      "-",      // lone minus
      "+",      // lone plus
      "1-2",    // sign inside
      "1.2.3",  // second separator
      "--5",    // two signs
      "+-5",    // two signs
      "- 5",    // blank after the sign
      "1 2",    // blank between digits
      "1,5",    // comma while the separator is "."
      "abc",    // letters
      " ",      // a single blank
      "e5",     // exponent without digits before it
      "E5",     // the same, upper case
      "0x10",   // no hexadecimal
      "..5",    // two separators
      "5..",    // two separators
      "5-",     // trailing sign
      "\t5",    // tab is not a blank
      "5\t",    // tab is not a blank
      "\xC2\xA0"
      "5",                         // no-break space is not a blank
      "\xEF\xBC\x91\xEF\xBC\x92",  // full-width digits 1 and 2
      "1e5000",                    // exponent digits stop at 500, the last "0" is left
      "1e-5000",                   // the same with a minus
      "1e4933",                    // overflows the extended range
      "1e4999",                    // the largest exponent taken, overflows
      "5 e3",                      // blank before the exponent
      "5e 3",                      // blank inside the exponent
      "1e5.",                      // separator after the exponent
      std::string("\0", 1),        // a NUL ends the text before any digit
      std::string("-\0"
                  "5",
                  3),                      // the digit after the NUL is not read
      Repeat('9', 4933),                   // the accumulator overflows
      "0." + Repeat('9', 5000),            // the accumulator overflows in the fraction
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
      ADD_FAILURE() << "accepted: \"" << text.substr(0, 40) << "\"";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), RejectionMessage(text)) << text.substr(0, 40);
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
    ASSERT_EQ(error.Message().size(), nines.size() + 38);  // two quotes and 36 characters of words
    EXPECT_EQ(error.Message(), "'" + nines + "' is not a valid floating point value");
  }
}

TEST(NumberFromText, SeparatorIsAnArgument) {
  struct Row {
    const char* text;
    char separator;
    bool accepted;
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
  const Extended withStop = NumberFromText(fpu, "36.6", '.');
  for (const auto& row : rows) {
    if (!row.accepted) {
      EXPECT_THROW(NumberFromText(fpu, row.text, row.separator), EConvertError) << row.text;
      continue;
    }
    const Extended value = NumberFromText(fpu, row.text, row.separator);
    const Extended expected = std::strcmp(row.text, "36,6") == 0 ? withStop : row.expected;
    EXPECT_TRUE(SameBits(value, expected)) << row.text;
  }
}

// The caller's control word is back and no flag is pending afterwards, for
// a value and for a rejection; the caller's rounding does not leak in.
TEST(NumberFromText, ControlWordAndFlagsAfterReading) {
  struct Row {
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
    fpu.SetControlWord(kReadingControlWord);
    fpu.Div(ExtendedFromDouble(1), ExtendedFromDouble(3));  // leaves the inexact flag
    ASSERT_NE(fpu.Flags(), 0);
    fpu.SetControlWord(row.callerWord);
    bool accepted = true;
    Extended value{};
    try {
      value = NumberFromText(fpu, row.text, '.');
    } catch (const EConvertError&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, row.accepted) << row.text;
    EXPECT_EQ(fpu.ControlWord(), row.callerWord) << std::hex << row.callerWord;
    EXPECT_EQ(fpu.Flags(), 0) << std::hex << row.callerWord;
    if (accepted) {
      EXPECT_TRUE(SameBits(value, kOneTenth)) << std::hex << row.callerWord;
    }
  }
}

// Long texts stay linear: a 10 MB digit text is rejected well within a second
// on the development machine; the bound here only catches quadratic work.
TEST(NumberFromText, TenMegabyteDigitTextIsRejectedQuickly) {
  const std::string digits = Repeat('7', 10'000'000);
  Fpu fpu;
  const auto start = std::chrono::steady_clock::now();
  std::size_t messageSize = 0;
  try {
    NumberFromText(fpu, digits, '.');
  } catch (const EConvertError& error) {
    messageSize = error.Message().size();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("10 MB digit text rejected in %.3f s\n", seconds);
  EXPECT_EQ(messageSize, digits.size() + 38);
  EXPECT_LT(seconds, 5.0);
}

TEST(NumberFromText, TenMegabyteZeroFractionReadsAsZero) {
  const std::string text = "0." + Repeat('0', 10'000'000) + "1";
  Fpu fpu;
  EXPECT_TRUE(SameBits(NumberFromText(fpu, text, '.'), kPositiveZero));
}

}  // namespace
}  // namespace kalvit
