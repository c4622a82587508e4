// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "user_separator.h"

#include "core/conversion.h"

namespace kalvit {

char SeparatorFromUserDecimalPoint(std::string_view decimalPoint) {
  const char separator = SeparatorFromDecimalPoint(decimalPoint);
  const auto byte = static_cast<unsigned char>(separator);
  return byte < 0x20 || byte == 0x7F ? '.' : separator;
}

}  // namespace kalvit
