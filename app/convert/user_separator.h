// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The decimal separator of the user's own settings, one function for both
// programs: kalvit-convert's default and the window's for the system locale,
// so that the two read the same setting the same way.
#pragma once

#include <string_view>

namespace kalvit {

// The separator the user's settings give now, read anew at each call:
// - Windows: the decimal symbol of the regional settings (LOCALE_SDECIMAL
//   of LOCALE_USER_DEFAULT), including one the user has changed;
// - POSIX systems: the decimal point of the C library's locale that the
//   environment names for LC_NUMERIC (LC_ALL, LC_NUMERIC, LANG), from the
//   locale data installed on the machine, so that a locale the
//   administrator made or changed counts, and one that is not installed
//   gives "." as in every other program there.
// The text is taken by SeparatorFromUserDecimalPoint.
char UserDecimalSeparator();

// The separator for a decimal-point text of the system:
// SeparatorFromDecimalPoint's, except that a control character, which
// would reach a terminal or a number box unseen, gives "." as well.
//   "," -> ','   "\x1B" -> '.'   "\x7F" -> '.'   "" -> '.'
char SeparatorFromUserDecimalPoint(std::string_view decimalPoint);

}  // namespace kalvit
