// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <windows.h>

#include <string_view>

#include "user_separator.h"

namespace kalvit {

char UserDecimalSeparator() {
  wchar_t symbol[8] = {};  // Windows allows at most three characters
  const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8);
  if (length <= 1) return SeparatorFromUserDecimalPoint("");
  // In UTF-8, so that a symbol beyond ASCII is more than one byte and refused.
  char utf8[32] = {};
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, symbol, length - 1, utf8, sizeof utf8, nullptr, nullptr);
  return SeparatorFromUserDecimalPoint(std::string_view(utf8, bytes > 0 ? static_cast<std::size_t>(bytes) : 0));
}

}  // namespace kalvit
