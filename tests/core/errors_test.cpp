// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The error classes, their messages and the full stop an error box adds.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "core/errors.h"

namespace kalvit {
namespace {

// The relations are checked at compile time, so a broken one stops the build; SUCCEED only gives
// the run something to report.
TEST(Errors, ClassTree) {
  static_assert(std::is_base_of_v<Exception, EConvertError>);
  // Rejected text is not a hardware error: a handler for EExternal or EMathError must not catch
  // EConvertError.
  static_assert(!std::is_base_of_v<EExternal, EConvertError>);
  static_assert(std::is_base_of_v<Exception, EExternal>);
  static_assert(std::is_base_of_v<EExternal, EMathError>);
  static_assert(std::is_base_of_v<EMathError, EInvalidOp>);
  static_assert(std::is_base_of_v<EMathError, EZeroDivide>);
  static_assert(std::is_base_of_v<EMathError, EOverflow>);
  static_assert(std::is_base_of_v<EMathError, EUnderflow>);
  static_assert(std::is_base_of_v<std::exception, Exception>);
  SUCCEED();
}

TEST(Errors, HardwareErrorMessages) {
  struct Row {
    // A std::string, so the row keeps its own copy after the temporary error object it came from
    // is gone.
    std::string message;
    const char* expected;
  };
  const Row rows[] = {
      {EInvalidOp().Message(), "Invalid floating point operation"},
      {EZeroDivide().Message(), "Floating point division by zero"},
      {EOverflow().Message(), "Floating point overflow"},
      {EUnderflow().Message(), "Floating point underflow"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.message, row.expected);
}

// what() gives the message exactly as passed in, without the final stop that WithFinalStop adds.
TEST(Errors, WhatIsTheMessage) {
  const EConvertError error("'x' is not a valid floating point value");
  EXPECT_STREQ(error.what(), "'x' is not a valid floating point value");
}

TEST(Errors, WithFinalStop) {
  struct Row {
    std::string message;
    std::string shown;
    const char* why;
  };
  // The last byte alone decides: a stop is added when it is above '.' (0x2E) as an unsigned value.
  // So ')' (0x29) gets none and '/' (0x2F) gets one. The multi-byte row ends in 0x8F, which would
  // be negative as a signed char and wrongly count as below. The NUL row gives its length, because
  // a plain literal would end before the NUL.
  const Row rows[] = {
      {"Floating point overflow", "Floating point overflow.", "letter: above '.'"},
      {"'1-2' is not a valid floating point value", "'1-2' is not a valid floating point value.",
       "the rejection message"},
      {"Done.", "Done.", "already ends in '.': no second one"},
      {"", "", "empty message stays empty"},
      {"(x)", "(x)", "')' sorts below '.'"},
      {"a-", "a-", "'-' sorts below '.'"},
      {"a,", "a,", "',' sorts below '.'"},
      {"a ", "a ", "a blank sorts below '.'"},
      {"a/", "a/.", "'/' (0x2F) is the first byte above '.'"},
      {"a0", "a0.", "digit"},
      {"a~", "a~.", "'~'"},
      {"\xE6\x91\x84\xE6\xB0\x8F", "\xE6\x91\x84\xE6\xB0\x8F.", "multi-byte character counts as above"},
      {"\x7F", "\x7F.", "DEL is above '.'"},
      {std::string("a\0", 2), std::string("a\0", 2), "NUL sorts below '.'"},
  };
  for (const auto& row : rows) EXPECT_EQ(WithFinalStop(row.message), row.shown) << row.why;
}

}  // namespace
}  // namespace kalvit
