// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Colour arithmetic of the flat look.
#pragma once

#include <QColor>

namespace kalvit {

// Moves each of red, green and blue `percent` % of the way to 255, rounding
// the step to the nearest whole number with ties to even, then clamps to
// 0..255. Alpha is kept. Examples: Lighten(#808080, 50) = #C0C0C0
// (step 63.5 -> 64); Lighten(#010101, 50) = #808080 (step 127);
// Lighten(#030303, 50) = #818181 (step 126); Lighten(#000000, 30) =
// #4C4C4C (step 76.5 -> 76, the even neighbour).
QColor Lighten(const QColor& color, int percent);

// Subtracts `amount` from red and blue and `amount` - 2 from green, each
// clamped to 0..255. Example: Darken(#D4D0C8, 60) = #98968C.
QColor Darken(const QColor& color, int amount);

// Lighten's mirror: moves each of red, green and blue `percent` % of the way
// to 0, rounding the step the same way. Alpha is kept. Example:
// Shade(#31363B, 40) = #1D2023 (steps 19.6, 21.6, 23.6 -> 20, 22, 24).
QColor Shade(const QColor& color, int percent);

// One channel of Lighten: channel + round_half_even((255 - channel) * percent / 100).
int LightenChannel(int channel, int percent);

}  // namespace kalvit
