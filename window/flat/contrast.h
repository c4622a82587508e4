// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Readability arithmetic: how far apart two colours are for the eye, and
// which way a palette leans.
#pragma once

#include <QColor>
#include <QPalette>

namespace kalvit {

// Contrast between text and what is behind it that stays readable (WCAG 2,
// normal-size text).
inline constexpr double kReadableContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white), by the
// WCAG 2 formula. Alpha is ignored.
double RelativeLuminance(const QColor& color);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 for equal colours, 21 for
// black on white. Symmetric.
double ContrastRatio(const QColor& a, const QColor& b);

// Whether `a` looks lighter than `b`, by Qt's integer grey (qGray): cheap
// enough for every paint, no floating-point powers.
bool IsLighter(const QColor& a, const QColor& b);

// A dark palette writes light text on a dark window (a dark theme, white on
// black); the default and black-on-white palettes do not.
bool IsDarkPalette(const QPalette& palette);

// `preferred` when it is readable on `background`, else black or white,
// whichever stands out more. Example: white on white -> black.
QColor ReadableOn(const QColor& preferred, const QColor& background);

}  // namespace kalvit
