// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole conversion road, shared by every front end so they cannot drift
// apart: source text -> value -> double -> formula -> target text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/number_writing.h"  // kNumberTextCapacity

namespace kalvit {

enum class Direction { CelsiusToFahrenheit, FahrenheitToCelsius };

// Converts `source` in `direction`, reading and writing numbers with
// `separator`. An empty source converts to nothing (nullopt). Throws
// EConvertError for a rejected text and EOverflow when the value read, or
// the Fahrenheit result, lies beyond the double range. Each call starts from
// a freshly initialised unit, so a failed call leaves nothing behind.
//   ConvertText(CelsiusToFahrenheit, "37", '.')   -> "98.6"
//   ConvertText(FahrenheitToCelsius, "98.6", '.') -> "37"
//   ConvertText(CelsiusToFahrenheit, "36,6", ',') -> "97,88"
std::optional<std::string> ConvertText(Direction direction, std::string_view source, char separator);

// The same road writing into `target` (cleared first), so that a caller
// converting many texts can reuse one buffer. Returns false, with `target`
// empty, for an empty source; throws as ConvertText does.
bool ConvertTextInto(Direction direction, std::string_view source, char separator, std::string& target);

// The same road writing at `target`, which has room for kNumberTextCapacity
// characters, so that a batch converter can write straight into its output
// buffer. Returns the length written, 0 for an empty source; throws as
// ConvertText does, having written nothing then.
std::size_t ConvertTextTo(Direction direction, std::string_view source, char separator, char* target);

// The decimal separator for a locale's decimal-point string: a single ASCII
// character that is not a digit, sign, blank or exponent letter is taken;
// anything else gives ".".
//   "." -> '.'   "," -> ','   "" -> '.'   "٫" (multi-byte) -> '.'   "e" -> '.'
char SeparatorFromDecimalPoint(std::string_view decimalPoint);

}  // namespace kalvit
