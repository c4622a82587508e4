// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The error classes of the conversion road and their messages.
//
//   Exception
//   ├── EConvertError            rejected number text
//   └── EExternal
//       └── EMathError
//           ├── EInvalidOp       "Invalid floating point operation"
//           ├── EZeroDivide      "Floating point division by zero"
//           ├── EOverflow        "Floating point overflow"
//           └── EUnderflow       "Floating point underflow"
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace kalvit {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EExternal : public Exception {
 public:
  using Exception::Exception;
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

class EUnderflow : public EMathError {
 public:
  EUnderflow() : EMathError("Floating point underflow") {}
};

// The text an error box shows for `message`: a "." is appended when the
// message is not empty and its last character sorts above "." (a byte of a
// multi-byte UTF-8 character counts as above). Examples:
//   "Floating point overflow" -> "Floating point overflow."
//   "Done."                   -> "Done."    (no second full stop)
//   "(x)" and "a-"            -> unchanged  (")" and "-" sort below ".")
//   ""                        -> ""
std::string WithFinalStop(std::string_view message);

}  // namespace kalvit
