// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion road computed on the real x87 unit, in long double, with the
// control word set explicitly. Test-only: it is the yardstick the software
// model is measured against, so it follows the reading, scaling, writing,
// narrowing and formula steps plainly and one by one, and shares no code with
// the product.
//
// Errors are returned as values (no exceptions), so fuzzers and benchmarks can
// call it cheaply. Only for x86 and x86-64 (long double is the x87 format).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/conversion.h"  // Direction only

namespace kalvit::hwref {

// Error classes as their names; kNone for success.
enum class ErrorClass : std::uint8_t {
  kNone,
  kConvertError,
  kInvalidOp,
  kZeroDivide,
  kOverflow,
  kUnderflow,
};

// "EConvertError", "EOverflow", ... ("" for kNone).
const char* ClassName(ErrorClass error);
// The fixed message of a hardware error class ("Floating point overflow", ...).
const char* MessageOf(ErrorClass error);

// An extended value as its bit pattern (as stored by FSTP m80).
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};
ExtendedBits BitsOf(long double value);
long double FromBits(ExtendedBits bits);

// The 56 power-of-ten table entries, each the extended value nearest to the
// exact power (ties to even), computed once with exact integer arithmetic.
//   Units(k) = 10^k (k 0..31), Step32(k) = 10^(32k) (k 1..15),
//   Step512(k) = 10^(512k) (k 1..9).
long double Units(int k);
long double Step32(int k);
long double Step512(int k);

// A x 10^n by the three-group table under the control word in force.
long double ScaleByPowerOfTen(long double a, int n);

struct ReadOutcome {
  bool accepted = false;
  long double value = 0.0L;  // when accepted
  std::string message;       // when rejected: "'<text>' is not a valid floating point value"
};
// Reading number text: switches to the reading control word (0x133F) for its
// duration and decides from the sticky flags; restores the control word.
ReadOutcome NumberFromText(std::string_view text, char separator);

struct Decimal {
  std::int16_t exponent = 0;  // 0x7FFF infinity, -0x8000 NaN
  bool negative = false;
  std::string digits;  // at most 18 digits, no trailing "0"
};
// Decomposition to 15 significant digits (run under the default control word).
Decimal DecimalFormOf(long double value);

// General format, 15 significant digits.
std::string NumberToText(long double value, char separator);

struct DoubleOutcome {
  ErrorClass error = ErrorClass::kNone;
  double value = 0.0;
};
// FST m64 under the control word in force; an unmasked exception delivers no
// double and reinitialises the unit (default control word).
DoubleOutcome Narrow(long double value);
// The formulas under the default control word.
DoubleOutcome ToFahrenheit(double celsius);
DoubleOutcome ToCelsius(double fahrenheit);

struct RoadOutcome {
  ErrorClass error = ErrorClass::kNone;
  bool converted = false;  // false for an empty source (nothing happens)
  std::string text;        // target text, or the error's message
  friend bool operator==(const RoadOutcome&, const RoadOutcome&) = default;
};
// The whole road from a freshly initialised unit (default control word); the
// caller's control word is restored afterwards.
RoadOutcome ConvertText(Direction direction, std::string_view source, char separator);

// The same road as the program runs it: the default control word is already
// in force (loaded once at start, and again by the road after a hardware
// error), so nothing is saved or reinitialised per call. For timing loops:
//   const auto saved = EnterDefaultUnit();
//   ... ConvertTextInDefaultUnit(...) ...
//   LeaveDefaultUnit(saved);
RoadOutcome ConvertTextInDefaultUnit(Direction direction, std::string_view source, char separator);
// FNINIT and the default control word; returns the caller's control word.
std::uint16_t EnterDefaultUnit();
// FNINIT and the caller's control word again.
void LeaveDefaultUnit(std::uint16_t callerWord);

}  // namespace kalvit::hwref
