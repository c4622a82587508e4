// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer harness: the whole conversion road against the x87 unit. Input
// byte 0 picks the direction (odd, as in "C": Celsius to Fahrenheit; even,
// as in "F": Fahrenheit to Celsius), byte 1 is the decimal separator, the
// rest the source text. Target text, or error class and message, must agree.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/errors.h"
#include "fuzz/fuzz_outcome.h"
#include "tests/support/x87_road.h"

namespace {

const char* ClassOf(const kalvit::Exception& error) {
  if (dynamic_cast<const kalvit::EConvertError*>(&error)) return "EConvertError";
  if (dynamic_cast<const kalvit::EInvalidOp*>(&error)) return "EInvalidOp";
  if (dynamic_cast<const kalvit::EZeroDivide*>(&error)) return "EZeroDivide";
  if (dynamic_cast<const kalvit::EOverflow*>(&error)) return "EOverflow";
  if (dynamic_cast<const kalvit::EUnderflow*>(&error)) return "EUnderflow";
  return "Exception";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto direction =
      (data[0] & 1u) != 0 ? kalvit::Direction::CelsiusToFahrenheit : kalvit::Direction::FahrenheitToCelsius;
  const char separator = static_cast<char>(data[1]);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  const kalvit::hwref::RoadOutcome road = kalvit::hwref::ConvertText(direction, text, separator);
  const std::string hard = road.error != kalvit::hwref::ErrorClass::kNone
                               ? std::string(kalvit::hwref::ClassName(road.error)) + ": " + road.text
                           : road.converted ? "text: " + road.text
                                            : "nothing";
  std::string soft;
  try {
    const std::optional<std::string> target = kalvit::ConvertText(direction, text, separator);
    soft = target ? "text: " + *target : "nothing";
  } catch (const kalvit::Exception& error) {
    soft = std::string(ClassOf(error)) + ": " + error.Message();
  }
  if (soft != hard) kalvit::fuzz::Differ("conversion road", text, separator, soft, hard);
  return 0;
}
