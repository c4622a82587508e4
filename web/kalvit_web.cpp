// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's way into the core: a few C functions over bytes in the module's
// memory, so the page needs no binding library. Texts go in as UTF-8 with
// their length (a NUL inside is the core's business, as on the desktop) and
// come back the same way through KalvitText() and KalvitTextLength(). No C++
// exception leaves this file: an error becomes an outcome and its message.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/errors.h"

namespace {

// The text of the last call: a conversion's result or an error's message.
std::string lastText;

// What KalvitConvert() reports.
enum Outcome : int { kNothing = 0, kConverted = 1, kFailed = 2 };

std::string_view Bytes(const char* text, std::size_t length) {
  return length == 0 ? std::string_view() : std::string_view(text, length);
}

std::string MessageOf(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const kalvit::Exception*>(&error)) return ours->Message();
  return error.what();
}

}  // namespace

extern "C" {

// One conversion of the `length` bytes at `source`, read and written with
// the separator character `separator`: kNothing for an empty source,
// kConverted with the target text, or kFailed with the error's message in
// KalvitText().
EMSCRIPTEN_KEEPALIVE int KalvitConvert(int toFahrenheit, const char* source, std::size_t length, int separator) {
  const auto direction =
      toFahrenheit != 0 ? kalvit::Direction::CelsiusToFahrenheit : kalvit::Direction::FahrenheitToCelsius;
  try {
    std::optional<std::string> result =
        kalvit::ConvertText(direction, Bytes(source, length), static_cast<char>(separator));
    if (!result) {
      lastText.clear();
      return kNothing;
    }
    lastText = std::move(*result);
    return kConverted;
  } catch (const std::exception& error) {
    lastText = MessageOf(error);
    return kFailed;
  }
}

// The separator for the locale's decimal-point text, by the desktop's rule.
EMSCRIPTEN_KEEPALIVE int KalvitSeparator(const char* decimalPoint, std::size_t length) {
  return static_cast<unsigned char>(kalvit::SeparatorFromDecimalPoint(Bytes(decimalPoint, length)));
}

// The text an error box shows for a message, into KalvitText().
EMSCRIPTEN_KEEPALIVE void KalvitFinalStop(const char* message, std::size_t length) {
  lastText = kalvit::WithFinalStop(Bytes(message, length));
}

EMSCRIPTEN_KEEPALIVE const char* KalvitText() { return lastText.data(); }

EMSCRIPTEN_KEEPALIVE std::size_t KalvitTextLength() { return lastText.size(); }

}  // extern "C"
