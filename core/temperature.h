// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two temperature formulas, evaluated in extended precision with the
// constants 32, 5 and 9 as written; each ends with one rounding to double.
#pragma once

#include "core/extended.h"

namespace kalvit {

// (c x 9) / 5 + 32. Throws EOverflow from |c| >= 9.987184082568422e307.
//   37 -> 98.6 (the double nearest);  36.6 -> 97.88 (all in double: 97.88000000000001)
double ToFahrenheit(Fpu& fpu, double celsius);
// (f - 32) x 5 / 9. Never overflows for a finite double.
//   98.6 -> 37;  -459.67 -> -273.15000000000003 (one double beyond -273.15)
double ToCelsius(Fpu& fpu, double fahrenheit);

}  // namespace kalvit
