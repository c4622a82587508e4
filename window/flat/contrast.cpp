// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/contrast.h"

#include <cmath>

namespace kalvit {
namespace {

// One sRGB channel, 0..1, to linear light.
double Linear(double channel) {
  // The straight part and the power curve meet near 0.0031 at the 0.04045 threshold, so luminance
  // has no visible step there.
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The added 0.05 also keeps the divisor above zero when the darker colour is black.
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

bool IsLighter(const QColor& a, const QColor& b) { return qGray(a.rgb()) > qGray(b.rgb()); }

// Equal greys do not count as dark, because the comparison is strict.
bool IsDarkPalette(const QPalette& palette) {
  return IsLighter(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
}

QColor ReadableOn(const QColor& preferred, const QColor& background) {
  if (ContrastRatio(preferred, background) >= kReadableContrast) return preferred;
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  // The two ratios multiply to 21, so the larger is at least about 4.58 and the fallback meets
  // kReadableContrast. A tie gives black.
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

}  // namespace kalvit
