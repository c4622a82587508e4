// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <langinfo.h>

#include <clocale>

#include "user_separator.h"

namespace kalvit {

char UserDecimalSeparator() {
  // The locale loaded on its own, as setlocale(LC_ALL, "") would find it for
  // LC_NUMERIC, leaving the process's locale as it is; none where it is not
  // installed.
  const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return SeparatorFromUserDecimalPoint("");
  const char* point = ::nl_langinfo_l(RADIXCHAR, numeric);
  const char separator = SeparatorFromUserDecimalPoint(point != nullptr ? point : "");
  ::freelocale(numeric);
  return separator;
}

}  // namespace kalvit
