// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/flat_colors.h"

#include <algorithm>

namespace kalvit {
namespace {

// Computes lighter and darker variants of a colour channel by channel. Lighten and Shade work out
// a percentage step in integers, round it through one shared helper and clamp the result, while
// Darken subtracts a fixed amount; all three carry alpha over.
int Clamp255(int value) { return std::clamp(value, 0, 255); }

// numerator / 100 rounded to the nearest integer, ties to even.
int DivideBy100HalfEven(int numerator) {
  int quotient = numerator / 100;
  int remainder = numerator % 100;
  // Integer division truncates towards zero, so -150 first gives -1 and -50. This turns them into
  // -2 and 50, and the tie test below then keeps the even -2.
  if (remainder < 0) {  // floor division for negative steps
    remainder += 100;
    quotient -= 1;
  }
  if (remainder > 50 || (remainder == 50 && quotient % 2 != 0)) {
    quotient += 1;
  }
  return quotient;
}

}  // namespace

int LightenChannel(int channel, int percent) {
  return Clamp255(channel + DivideBy100HalfEven((255 - channel) * percent));
}

QColor Lighten(const QColor& color, int percent) {
  return QColor(LightenChannel(color.red(), percent), LightenChannel(color.green(), percent),
                LightenChannel(color.blue(), percent), color.alpha());
}

QColor Shade(const QColor& color, int percent) {
  const auto channel = [percent](int value) { return Clamp255(value - DivideBy100HalfEven(value * percent)); };
  return QColor(channel(color.red()), channel(color.green()), channel(color.blue()), color.alpha());
}

QColor Darken(const QColor& color, int amount) {
  // Green loses 2 less than the others, so an amount of 0 raises it by 2.
  return QColor(Clamp255(color.red() - amount), Clamp255(color.green() - (amount - 2)), Clamp255(color.blue() - amount),
                color.alpha());
}

}  // namespace kalvit
