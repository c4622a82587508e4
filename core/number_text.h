// Number text: reading (NumberFromText), writing (NumberToText) and the
// decimal decomposition and power-of-ten scaling behind them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/extended.h"

namespace kalvit {

// A value as 0.d1 d2 d3 ... x 10^Exponent.
struct DecimalForm {
  static constexpr std::int16_t kInfinity = 0x7FFF;
  static constexpr std::int16_t kNaN = static_cast<std::int16_t>(-0x8000);

  std::int16_t Exponent = 0;  // kInfinity / kNaN mark those values
  bool Negative = false;      // false for zero and NaN
  char Digits[21] = {};       // at most 18 ASCII digits, NUL-ended; empty for 0, INF, NaN
};

// A x 10^n, by the three-group power-of-ten table, each product (or quotient
// for n < 0) rounded under the unit's control word. n <= -5120 gives a zero
// with the sign of A.
//   ScaleByPowerOfTen(fpu, 3, 5) -> 300000;  ScaleByPowerOfTen(fpu, 1, -1) -> 0.1 rounded
Extended ScaleByPowerOfTen(Fpu& fpu, Extended a, int n);

// Decomposition of `value` rounded to `precision` significant digits
// (1 to 18; two stages: 18 digits, then half-up at the next digit).
//   123456789012344.5 -> Digits "123456789012345", Exponent 15
DecimalForm DecimalFormOf(Fpu& fpu, Extended value, int precision = 15);

// Reads `text` (up to its end or first NUL) with `separator` as the decimal
// separator. Throws EConvertError "'<text>' is not a valid floating point
// value" quoting the whole text, also what lies after a NUL. Never throws a
// hardware error. On return, with a value or the error, the control word is
// the caller's again and no exception flag is pending (flags raised before
// the call are cleared as well).
//   " 12 " -> 12;  "1e" -> 1;  "." -> 0;  "1-2" -> EConvertError
Extended NumberFromText(Fpu& fpu, std::string_view text, char separator);

// General format, 15 significant digits: "98.6", "1E15", "-2.5E-7", "INF", "NAN".
// Scales under the unit's control word (the default one on the conversion road).
std::string NumberToText(Fpu& fpu, Extended value, char separator);
// The same text appended to `out`, so that a caller can reuse one buffer.
void AppendNumberText(Fpu& fpu, Extended value, char separator, std::string& out);

}  // namespace kalvit
