// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole conversion road: source text -> target text, or the error with
// its class and exact message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/errors.h"
#include "number_text_fixture.h"

namespace kalvit {
namespace {

using testing::RejectionMessage;
using testing::Repeat;

constexpr auto kToF = Direction::CelsiusToFahrenheit;
constexpr auto kToC = Direction::FahrenheitToCelsius;

// Text means the call returned a string. The other two name the class that must be thrown:
// EConvertError with RejectionMessage of the source, or EOverflow with its fixed text.
enum class Outcome { Text, ConvertError, Overflow };

// A row carries no separator, because both tests that walk the table pass '.'; sources with a
// comma separator have their own table in CommaSeparator.
struct Row {
  std::string source;
  Direction direction;
  Outcome outcome;
  std::string target;  // the target text, or empty for an error
};

Row Converts(std::string source, Direction direction, std::string target) {
  return {std::move(source), direction, Outcome::Text, std::move(target)};
}
Row Overflows(std::string source, Direction direction) { return {std::move(source), direction, Outcome::Overflow, {}}; }

// Rows in both directions. "As for 0" is 32 / -17.7777777777778,
// "as for 1" is 33.8 / -17.2222222222222.
void AddEither(std::vector<Row>& rows, const std::string& source, Outcome outcome, const std::string& fahrenheit = {},
               const std::string& celsius = {}) {
  // With an error outcome the two target texts can be left out, and they stay empty in both rows.
  rows.push_back({source, kToF, outcome, fahrenheit});
  rows.push_back({source, kToC, outcome, celsius});
}

// EdgeCaseTable and SameAsConvertTextWithinItsRoom both walk this table, so a row added here is
// checked on the string road and on the buffer road.
std::vector<Row> RoadRows() {
  // Targets hold at most 15 significant digits: 1e15 gives 1800000000000032, one digit too many,
  // hence 1.80000000000003E15. The last digits include binary rounding: 90.4 is 58.4 / 1.8 =
  // 32.444..., yet the row ends in 5, so take expected texts from the conversion, not from decimal
  // arithmetic. The neighbours near 1.8E308 pin the overflow edge: 1.7976931348623158e308 still
  // rounds down to the largest double, 1.797693134862316e308 does not.
  std::vector<Row> rows = {
      Converts("37", kToF, "98.6"),
      Converts("100", kToF, "212"),
      Converts("-40", kToF, "-40"),
      Converts("0", kToF, "32"),
      Converts("0.1", kToF, "32.18"),
      Converts("36.6", kToF, "97.88"),
      Converts("-17.57", kToF, "0.374"),
      Converts("-273.15", kToF, "-459.67"),
      Converts(".5", kToF, "32.9"),
      Converts("5.", kToF, "41"),
      Converts(".", kToF, "32"),
      Converts("1e3", kToF, "1832"),
      Converts(" 12 ", kToF, "53.6"),
      Converts("123456789012345", kToF, "222222220222253"),
      Converts("555555555555537", kToF, "999999999999999"),
      Converts("1e15", kToF, "1.80000000000003E15"),
      Converts("1234567890123456789", kToF, "2.22222220222222E18"),
      Converts("0.00001", kToF, "32.000018"),
      Converts("-17.7777777777778", kToF, "-3.9791087091956E-14"),
      Converts("9.98718408256842e307", kToF, "1.79769313486232E308"),
      Overflows("9.987184082568422e307", kToF),
      Overflows("1e308", kToF),
      Converts("1", kToC, "-17.2222222222222"),
      Converts("98.6", kToC, "37"),
      Converts("0", kToC, "-17.7777777777778"),
      Converts("212", kToC, "100"),
      Converts("-459.67", kToC, "-273.15"),
      Converts("32", kToC, "0"),
      Converts("100", kToC, "37.7777777777778"),
      Converts("90.4", kToC, "32.4444444444445"),
      Converts("14.28", kToC, "-9.84444444444445"),
      Converts("32.0001", kToC, "5.55555555573998E-5"),
      Converts("32.00018", kToC, "0.000100000000000162"),
      Converts("32.000000000000007", kToC, "3.94745964311167E-15"),
      Converts("1e20", kToC, "5.55555555555556E19"),
      Converts("-1e308", kToC, "-5.55555555555556E307"),
      Converts("1.7976931348623158e308", kToC, "9.98718408256842E307"),
      Overflows("1.797693134862316e308", kToC),
      Converts("1e0005", kToF, "180032"),
  };
  // These are well formed, but larger than the largest double, so they overflow instead of being
  // rejected. The leading zero in 0500 is harmless: the exponent is 500.
  for (const char* text : {"1e309", "1e0500"}) AddEither(rows, text, Outcome::Overflow);
  // The value is just under 1E4932, which an 80-bit extended (up to about 1.19E4932) can still
  // hold.
  AddEither(rows, Repeat('9', 4932), Outcome::Overflow);  // read, then too big for a double
  // All of these give the answers for 0: values too small to matter, a negative zero, and a sign
  // with a lone separator and no digits.
  for (const std::string& text :
       std::vector<std::string>{"1e-400", "1e-4999", "0.0000", "0." + Repeat('0', 6000) + "1", "-0", "-.", "+."})
    AddEither(rows, text, Outcome::Text, "32", "-17.7777777777778");
  // An exponent mark without digits counts as exponent 0, so each text is 1: 1 * 1.8 + 32 = 33.8,
  // and (1 - 32) / 1.8 = -17.222...
  for (const char* text : {"1e", "1e+", "1E-"}) AddEither(rows, text, Outcome::Text, "33.8", "-17.2222222222222");
  // One nine more than the row that overflows takes the value to almost 1E4933, beyond the
  // extended range, and the outcome changes from overflow to rejection.
  AddEither(rows, Repeat('9', 4933), Outcome::ConvertError);
  // Rejected although the value is just under 1. Text length alone is not the reason, since 6000
  // zeros and a 1 after the separator are accepted above.
  AddEither(rows, "0." + Repeat('9', 5000), Outcome::ConvertError);
  // 1e-5000 is refused while 1e-4999 above reads as zero, so the exponent itself has a limit of
  // 4999. 1e4933 and 1e4999 are within that limit but too large for an extended.
  for (const char* text : {"1e4933", "1e4999", "1e5000", "1e-5000"}) AddEither(rows, text, Outcome::ConvertError);
  // A blank alone is refused, though blanks around a number pass (" 12 ") and an empty text is no
  // error at all. A tab does not count as a blank, and "1,5" fails because the separator here is
  // '.'.
  for (const char* text : {"-", "+", "1-2", "1.2.3", "--5", "+-5", "- 5", "1 2", "1,5", "abc", " ", "e5", "E5", "0x10",
                           "..5", "5..", "5-", "\t5", "\xEF\xBC\x95"})  // full-width 5
    AddEither(rows, text, Outcome::ConvertError);
  return rows;
}

// Only the first 30 characters are shown, since some sources run to thousands of digits.
std::string Describe(const Row& row) {
  return (row.direction == kToF ? "C->F \"" : "F->C \"") + row.source.substr(0, 30) + "\"";
}

// Each branch checks the outcome as well as the text, so a row fails when it converts but should
// not, or when it throws the wrong one of the two classes.
TEST(ConvertText, EdgeCaseTable) {
  for (const auto& row : RoadRows()) {
    try {
      const std::optional<std::string> target = ConvertText(row.direction, row.source, '.');
      // No row has an empty source, so an empty optional is a failure here. ASSERT leaves the test
      // before *target is read.
      ASSERT_TRUE(target.has_value()) << Describe(row);
      EXPECT_EQ(row.outcome, Outcome::Text) << Describe(row) << " gave " << *target;
      EXPECT_EQ(*target, row.target) << Describe(row);
    } catch (const EConvertError& error) {
      EXPECT_EQ(row.outcome, Outcome::ConvertError) << Describe(row) << ": " << error.what();
      EXPECT_EQ(error.Message(), RejectionMessage(row.source)) << Describe(row);
    } catch (const EOverflow& error) {
      EXPECT_EQ(row.outcome, Outcome::Overflow) << Describe(row);
      EXPECT_EQ(error.Message(), "Floating point overflow") << Describe(row);
    }
  }
}

// The road writing into a caller's buffer gives the same text or error on
// every row, and writes nothing past the room it is given.
TEST(ConvertTextTo, SameAsConvertTextWithinItsRoom) {
  constexpr char kUntouched = '#';
  for (const auto& row : RoadRows()) {
    // The 8 bytes after the capacity are a guard zone: they must still hold the fill character
    // after the call.
    char buffer[kNumberTextCapacity + 8];
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    std::optional<std::string> expected;
    try {
      // The string road runs first and decides what is expected: a text, or an exception whose
      // message the buffer road must repeat.
      expected = ConvertText(row.direction, row.source, '.');
    } catch (const Exception& error) {
      try {
        ConvertTextTo(row.direction, row.source, '.', buffer);
        ADD_FAILURE() << Describe(row) << " accepted";
      } catch (const Exception& again) {
        // Only the messages are compared here; EdgeCaseTable checks the class for ConvertText.
        EXPECT_EQ(again.Message(), error.Message()) << Describe(row);
      }
      continue;
    }
    const std::size_t length = ConvertTextTo(row.direction, row.source, '.', buffer);
    ASSERT_LE(length, kNumberTextCapacity) << Describe(row);
    // The text is taken by the returned length, not up to a terminator. An empty optional would
    // correspond to length 0.
    EXPECT_EQ(std::string(buffer, length), expected.value_or("")) << Describe(row);
    EXPECT_EQ(std::string(buffer + kNumberTextCapacity, 8), std::string(8, kUntouched)) << Describe(row);
  }
}

// Empty input is not an error. Each form reports it in its own way: no value, length 0, or false.
TEST(ConvertText, EmptySourceConvertsToNothing) {
  EXPECT_EQ(ConvertText(kToF, "", '.'), std::nullopt);
  char buffer[kNumberTextCapacity];
  EXPECT_EQ(ConvertTextTo(kToC, "", '.', buffer), 0u);
  EXPECT_EQ(ConvertText(kToC, "", ','), std::nullopt);
  // The old text must be cleared even though the call returns false, or a caller would go on
  // showing a stale result.
  std::string target = "old";
  EXPECT_FALSE(ConvertTextInto(kToF, "", '.', target));
  EXPECT_EQ(target, "");
}

TEST(ConvertText, CommaSeparator) {
  struct CommaRow {
    const char* source;
    Direction direction;
    const char* target;  // nullptr: rejected
  };
  // The separator applies both ways: it is read in the source and written in the target, also in
  // front of an exponent.
  const CommaRow rows[] = {
      {"36,6", kToF, "97,88"},
      {"36.6", kToF, nullptr},  // the full stop is not the separator now
      {"37", kToF, "98,6"},
      {",5", kToF, "32,9"},
      {",", kToF, "32"},
      {"32,0001", kToC, "5,55555555573998E-5"},
      {"-17,7777777777778", kToF, "-3,9791087091956E-14"},
      {"1e20", kToC, "5,55555555555556E19"},
  };
  for (const auto& row : rows) {
    if (row.target == nullptr) {
      try {
        ConvertText(row.direction, row.source, ',');
        ADD_FAILURE() << row.source << " accepted";
      } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), RejectionMessage(row.source));
      }
      continue;
    }
    // The call returns an optional, so a missing value compares unequal to the expected text and
    // fails the row.
    EXPECT_EQ(ConvertText(row.direction, row.source, ','), row.target) << row.source;
  }
}

// A failed conversion leaves nothing behind for the next one.
TEST(ConvertText, FailureLeavesNoTrace) {
  // The order matters: each failing call is followed directly by a good one, once after an
  // overflow and once after a rejection.
  EXPECT_THROW(ConvertText(kToF, "1e308", '.'), EOverflow);
  EXPECT_EQ(ConvertText(kToF, "37", '.'), "98.6");
  EXPECT_THROW(ConvertText(kToF, "1-2", '.'), EConvertError);
  EXPECT_EQ(ConvertText(kToC, "98.6", '.'), "37");
}

TEST(ConvertTextInto, ReusesTheTarget) {
  // The result must replace the old text whatever the lengths: first a short text over a long one,
  // then a longer one over "98.6".
  std::string target = "previous text that is long enough to live on the heap";
  ASSERT_TRUE(ConvertTextInto(kToF, "37", '.', target));
  EXPECT_EQ(target, "98.6");
  ASSERT_TRUE(ConvertTextInto(kToC, "0", '.', target));
  EXPECT_EQ(target, "-17.7777777777778");
}

TEST(SeparatorFromDecimalPoint, Table) {
  struct SepRow {
    std::string decimalPoint;
    char separator;
    const char* why;
  };
  // A point is taken only if it is exactly one ASCII byte other than NUL, a digit, a sign, a
  // blank, a tab, a newline or the exponent letter; otherwise the answer is '.'. Other control
  // characters such as 0x01 do pass here, and SeparatorFromUserDecimalPoint is the one that
  // refuses them.
  const SepRow rows[] = {
      {".", '.', "full stop"},
      {",", ',', "comma"},
      {"'", '\'', "apostrophe"},
      {"/", '/', "any other ASCII punctuation"},
      {"", '.', "empty"},
      {",,", '.', "two characters"},
      {"\xD9\xAB", '.', "Arabic decimal separator, multi-byte"},
      {"\xC2\xB7", '.', "middle dot, multi-byte"},
      {"\x80", '.', "a single non-ASCII byte"},
      {"0", '.', "digit"},
      {"9", '.', "digit"},
      {"+", '.', "sign"},
      {"-", '.', "sign"},
      {" ", '.', "blank"},
      {"\t", '.', "tab"},
      {"\n", '.', "newline"},
      {"e", '.', "exponent letter"},
      {"E", '.', "exponent letter"},
      {std::string(1, '\0'), '.', "NUL"},
      {"\x01", '\x01', "the lowest byte taken, next to NUL"},
      {"\x7F", '\x7F', "the highest byte taken, next to the first non-ASCII byte"},
  };
  for (const auto& row : rows) EXPECT_EQ(SeparatorFromDecimalPoint(row.decimalPoint), row.separator) << row.why;
}

}  // namespace
}  // namespace kalvit
