// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer harness: NumberFromText against the x87 unit. The first input
// byte is the decimal separator, the rest the text. Accept or reject, the
// value's bits and the message must agree, and the unit must be left as found.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/extended.h"
#include "core/number_reading.h"
#include "fuzz/fuzz_outcome.h"
#include "tests/support/x87_road.h"

namespace {

std::string Hex(std::uint16_t signExponent, std::uint64_t significand) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04X:%016llX", signExponent, static_cast<unsigned long long>(significand));
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = static_cast<char>(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const kalvit::hwref::ReadOutcome hardware = kalvit::hwref::NumberFromText(text, separator);
  const std::string hard = hardware.accepted ? Hex(kalvit::hwref::BitsOf(hardware.value).signExponent,
                                                   kalvit::hwref::BitsOf(hardware.value).significand)
                                             : hardware.message;
  kalvit::Fpu fpu;
  std::string soft;
  try {
    const kalvit::Extended value = kalvit::NumberFromText(fpu, text, separator);
    soft = Hex(value.signExponent, value.significand);
  } catch (const kalvit::EConvertError& error) {
    soft = error.Message();
  }
  if (soft != hard) kalvit::fuzz::Differ("NumberFromText", text, separator, soft, hard);
  if (fpu.ControlWord() != kalvit::kDefaultControlWord || fpu.Flags() != 0)
    kalvit::fuzz::Differ("unit state after NumberFromText", text, separator, "control word/flags changed", "as before");
  return 0;
}
