// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing number text (NumberToText) and the decimal decomposition behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/extended.h"

namespace kalvit {

// The general format's significant digits: numbers are rounded to this many,
// and written positionally while they have at most this many before the
// separator.
inline constexpr int kSignificantDigits = 15;

// A value as 0.d1 d2 d3 ... x 10^Exponent.
struct DecimalForm {
  static constexpr std::int16_t kInfinity = 0x7FFF;
  static constexpr std::int16_t kNaN = static_cast<std::int16_t>(-0x8000);

  std::int16_t Exponent = 0;  // kInfinity / kNaN mark those values
  bool Negative = false;      // false for zero and NaN
  // The rounded digits: at most kSignificantDigits ASCII digits, then NUL
  // to the end; empty for 0, INF, NaN. 21 is the record's fixed size; the
  // 18 digits written before rounding and their NUL need 19.
  char Digits[21] = {};
};

// Decomposition of `value` rounded to kSignificantDigits significant digits
// in two stages: 18 digits, then half-up at the next digit.
//   123456789012344.5 -> Digits "123456789012345", Exponent 15
DecimalForm DecimalFormOf(Fpu& fpu, Extended value);

// General format, 15 significant digits: "98.6", "1E15", "-2.5E-7", "INF", "NAN".
// Scales under the unit's control word (the default one on the conversion road).
std::string NumberToText(Fpu& fpu, Extended value, char separator);
// The same text appended to `out`, so that a caller can reuse one buffer;
// with room for kNumberTextCapacity more characters it is written in place.
void AppendNumberText(Fpu& fpu, Extended value, char separator, std::string& out);
// The same text written at `out`, which has room for kNumberTextCapacity
// characters; returns its length. For callers that write straight into a
// buffer of their own.
std::size_t WriteNumberText(Fpu& fpu, Extended value, char separator, char* out);

// The longest text: "-" and 15 digits with a separator, or "0.000" before
// 15 digits, or a first digit, separator, 14 digits and "E-4951".
inline constexpr std::size_t kNumberTextCapacity = 32;

}  // namespace kalvit
