// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/flat_look.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace kalvit {
namespace {

// The pictures, kept as XPM text (valid C): read without any image plugin.
#include "window/flat/resources/convert_glyph.xpm"
#include "window/flat/resources/kalvit.xpm"

// Makes every pixel of the bottom-left pixel's colour transparent.
QImage WithTransparentBackground(const QImage& picture) {
  QImage result = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = result.pixel(0, result.height() - 1);
  for (int y = 0; y < result.height(); ++y) {
    for (int x = 0; x < result.width(); ++x) {
      if (result.pixel(x, y) == key) result.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  return result;
}

// 11 pixels at 96 dpi, scaled like the window's font on other densities.
int FormFontPixelSize() {
  constexpr double kDesignDpi = 96.0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : kDesignDpi;
  return static_cast<int>(std::lround(11.0 * dpi / kDesignDpi));
}

}  // namespace

QImage BitBtn1GlyphImage() { return QImage(convert_glyph); }

QPixmap BitBtn1Glyph() { return QPixmap::fromImage(WithTransparentBackground(BitBtn1GlyphImage())); }

QImage MainIconImage() { return QImage(kalvit_icon); }

QIcon MainIcon() { return QIcon(QPixmap::fromImage(MainIconImage())); }

QStringList FormFontFamilies() {
#ifdef Q_OS_WIN
  // Windows: its own 8 pt sans serif (the TrueType successor of MS Sans Serif)
  // and its Chinese UI fonts; where none of them is installed (wine, say),
  // the faces the Linux program uses, which such a machine may have.
  return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
          QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Micro Hei")};
#else
  // Liberation Sans has Arial's widths, close to the old 8 pt sans serif at
  // 11 pixels; WenQuanYi Micro Hei draws the Chinese captions.
  return {QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Micro Hei")};
#endif
}

QFont FormFont() {
  QFont font;
  font.setFamilies(FormFontFamilies());
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(FormFontPixelSize());
  return font;
}

}  // namespace kalvit
