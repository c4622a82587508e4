// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rule both programs apply to the decimal point the system gives: the
// core's rule, and a control character refused as well.
#include <gtest/gtest.h>

#include <string>

#include "core/conversion.h"
#include "user_separator.h"

namespace {

struct SeparatorCase {
  std::string decimalPoint;
  char separator;
  const char* why;
};

const SeparatorCase kCases[] = {
    {".", '.', "full stop"},
    {",", ',', "comma"},
    {"'", '\'', "apostrophe"},
    {"!", '!', "the first printable ASCII character after the blank"},
    {"~", '~', "the last printable ASCII character"},
    {"\x1B", '.', "ESC would start a terminal sequence"},
    {"\x07", '.', "BEL"},
    {"\x7F", '.', "DEL"},
    {"\x01", '.', "the first control character after NUL"},
    {"\x1F", '.', "the last C0 control character"},
    {"\t", '.', "tab"},
    {std::string(1, '\0'), '.', "NUL"},
    {"", '.', "none given"},
    {"\xD9\xAB", '.', "Arabic decimal separator, more than one byte"},
    {"\x80", '.', "a byte beyond ASCII"},
    {"5", '.', "digit"},
    {"-", '.', "sign"},
    {"E", '.', "exponent letter"},
    {",,", '.', "two characters"},
};

TEST(SeparatorFromUserDecimalPoint, Table) {
  for (const SeparatorCase& c : kCases) {
    EXPECT_EQ(kalvit::SeparatorFromUserDecimalPoint(c.decimalPoint), c.separator) << c.why;
  }
}

// Only control characters differ from the core's rule.
TEST(SeparatorFromUserDecimalPoint, DiffersFromTheCoreOnlyForControls) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string point(1, static_cast<char>(byte));
    const bool control = byte < 0x20 || byte == 0x7F;
    const char core = kalvit::SeparatorFromDecimalPoint(point);
    EXPECT_EQ(kalvit::SeparatorFromUserDecimalPoint(point), control ? '.' : core) << "byte " << byte;
  }
}

// Whatever the machine's settings, the answer is a character both programs
// can read and write.
TEST(UserDecimalSeparator, IsPrintableAscii) {
  const char separator = kalvit::UserDecimalSeparator();
  EXPECT_GE(separator, '!');
  EXPECT_LE(separator, '~');
  EXPECT_EQ(kalvit::SeparatorFromUserDecimalPoint(std::string(1, separator)), separator);
}

}  // namespace
