// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flat drawing of the edits and push buttons that TXPMenu takes over.
#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

namespace kalvit {

// System colours of the flat look, read from the palette at paint time:
//   clBtnFace   = QPalette::Button  (the face of buttons, also the window colour)
//   clHighlight = QPalette::Highlight
//   clBtnShadow = QPalette::Dark    (the shadow side of 3-D edges)
//   window frame (the edits' plain border) = QPalette::Shadow
struct XPColors {
  static QColor BtnFace(const QPalette& palette) { return palette.color(QPalette::Button); }
  static QColor Highlight(const QPalette& palette) { return palette.color(QPalette::Highlight); }
  static QColor BtnShadow(const QPalette& palette) { return palette.color(QPalette::Dark); }
  static QColor WindowFrame(const QPalette& palette) { return palette.color(QPalette::Shadow); }

  // Edits: inner frame darken(clBtnFace, 60), lighten(clHighlight, 60) when
  // focused or hovered.
  static QColor EditFrame(const QPalette& palette, bool active);
  // Button face: lighten(clBtnFace, 16), lighten(clBtnFace, 40) when hovered
  // or pressed. Under a caption lighter than the face (a dark theme) the face
  // is shaded by as much instead, so the caption keeps its contrast.
  static QColor ButtonFace(const QPalette& palette, bool lit);
  // Button base colour B: clBtnShadow, lighten(clHighlight, 60) when hovered
  // or focused. Outline lighten(B, 30), edge darken(B, 50).
  static QColor ButtonBase(const QPalette& palette, bool active);
  static QColor ButtonOutline(const QPalette& palette, bool active);
  static QColor ButtonEdge(const QPalette& palette, bool active);
};

// The glyph as drawn when the pointer is not over the button: every colour
// lightened by `dimLevel` %, transparency kept.
QImage DimmedGlyph(const QImage& glyph, int dimLevel);
// The glyph's flat shadow: its shape in one colour.
QImage GlyphShadow(const QImage& glyph, const QColor& color);

class TXPStyle : public QProxyStyle {
  Q_OBJECT

 public:
  static constexpr int kDimLevel = 30;
  static constexpr int kGlyphSpacing = 4;
  static constexpr int kShadowOffset = 2;

  TXPStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  static void DrawEditFrame(const QStyleOption* option, QPainter* painter);
  static void DrawButtonFace(const QStyleOption* option, QPainter* painter);
  void DrawButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
};

}  // namespace kalvit
