// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two temperature formulas, evaluated in extended precision with the
// constants 32, 5 and 9 as written; each ends with one rounding to double.
#pragma once

#include "core/extended.h"

namespace kalvit {

// (c x 9) / 5 + 32. Throws EOverflow from |c| >= 9.987184082568422e307.
double ToFahrenheit(Fpu& fpu, double celsius);
// (f - 32) x 5 / 9. Never overflows for a finite double.
double ToCelsius(Fpu& fpu, double fahrenheit);

}  // namespace kalvit
