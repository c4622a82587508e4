// Placeholder road in host doubles, only so that front ends can be built
// before the extended model lands. Not the program's arithmetic.
#include "core/conversion.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "core/temperature.h"

namespace kalvit {

std::optional<std::string> ConvertText(Direction direction, std::string_view source, char) {
  if (source.empty()) return std::nullopt;
  std::string text(source);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0')
    throw EConvertError("'" + text + "' is not a valid floating point value");
  Fpu fpu;
  double r = direction == Direction::CelsiusToFahrenheit ? ToFahrenheit(fpu, v) : ToCelsius(fpu, v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", r);
  return std::string(buf);
}

char SeparatorFromDecimalPoint(std::string_view decimalPoint) {
  if (decimalPoint.size() != 1) return '.';
  return decimalPoint[0];
}

}  // namespace kalvit
