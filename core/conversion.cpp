// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One conversion: read the source text, narrow it to a double, apply the
// formula, write the double result as text.
#include "core/conversion.h"

#include "core/extended.h"
#include "core/number_reading.h"
#include "core/number_writing.h"
#include "core/temperature.h"

namespace kalvit {
namespace {

double ApplyFormula(Fpu& fpu, Direction direction, double value) {
  return direction == Direction::CelsiusToFahrenheit ? ToFahrenheit(fpu, value) : ToCelsius(fpu, value);
}

// The source read, narrowed to a double and put through the formula.
double ResultOf(Fpu& fpu, Direction direction, std::string_view source, char separator) {
  return ApplyFormula(fpu, direction, fpu.ToDouble(NumberFromText(fpu, source, separator)));
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool ConvertTextInto(Direction direction, std::string_view source, char separator, std::string& target) {
  target.clear();
  if (source.empty()) return false;
  // Room for the longest result: the text is written in place, and a reused
  // target allocates only once.
  target.reserve(kNumberTextCapacity);
  Fpu fpu;  // a fresh unit under the default control word
  AppendNumberText(fpu, fpu.FromDouble(ResultOf(fpu, direction, source, separator)), separator, target);
  return true;
}

std::size_t ConvertTextTo(Direction direction, std::string_view source, char separator, char* target) {
  if (source.empty()) return 0;
  Fpu fpu;  // a fresh unit under the default control word
  return WriteNumberText(fpu, fpu.FromDouble(ResultOf(fpu, direction, source, separator)), separator, target);
}

std::optional<std::string> ConvertText(Direction direction, std::string_view source, char separator) {
  std::string target;
  if (!ConvertTextInto(direction, source, separator, target)) return std::nullopt;
  return target;
}

char SeparatorFromDecimalPoint(std::string_view decimalPoint) {
  if (decimalPoint.size() != 1) return '.';
  const char c = decimalPoint[0];
  const auto byte = static_cast<unsigned char>(c);
  const bool ascii = byte >= 0x01 && byte <= 0x7F;
  const bool digit = c >= '0' && c <= '9';
  const bool taken = ascii && !digit && c != '+' && c != '-' && !IsBlank(c) && c != 'e' && c != 'E';
  return taken ? c : '.';
}

}  // namespace kalvit
