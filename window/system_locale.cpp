// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/system_locale.h"

#include "app/convert/user_separator.h"

namespace kalvit {

std::string DecimalPointOf(const QLocale& locale) {
  if (locale == QLocale::system()) return std::string(1, UserDecimalSeparator());
  return locale.decimalPoint().toStdString();
}

}  // namespace kalvit
