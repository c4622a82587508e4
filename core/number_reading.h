// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading number text (NumberFromText).
#pragma once

#include <string_view>

#include "core/extended.h"

namespace kalvit {

// Reads `text` (up to its end or first NUL) with `separator` as the decimal
// separator. Throws EConvertError "'<text>' is not a valid floating point
// value" quoting the whole text, also what lies after a NUL. Never throws a
// hardware error. On return, with a value or the error, the control word is
// the caller's again and no exception flag is pending (flags raised before
// the call are cleared as well).
//   " 12 " -> 12;  "1e" -> 1;  "." -> 0;  "1-2" -> EConvertError
Extended NumberFromText(Fpu& fpu, std::string_view text, char separator);

}  // namespace kalvit
