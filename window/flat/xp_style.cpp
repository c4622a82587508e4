// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/xp_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

#include "window/flat/contrast.h"
#include "window/flat/flat_colors.h"

namespace kalvit {

// Draws line edits and push buttons flat and leaves the remaining elements to a base style created
// afresh from the application's style name. Qt enters through drawPrimitive and drawControl, which
// pick out the edit panel and the button parts and pass them to the Draw helpers. Those read
// hover, focus and press from the option and take most shades from XPColors, which derives them
// from the option's palette. Nothing is kept between paints, so a new palette or state shows at
// the next repaint.
QColor XPColors::EditFrame(const QPalette& palette, bool active) {
  return active ? Lighten(Highlight(palette), 60) : Darken(BtnFace(palette), 60);
}

QColor XPColors::ButtonFace(const QPalette& palette, bool lit) {
  const int percent = lit ? 40 : 16;
  // Lightening the dark face of a dark theme would wash its light caption
  // out; there the face moves as far towards black instead.
  const bool lightCaption = IsLighter(palette.color(QPalette::ButtonText), BtnFace(palette));
  return lightCaption ? Shade(BtnFace(palette), percent) : Lighten(BtnFace(palette), percent);
}

QColor XPColors::ButtonBase(const QPalette& palette, bool active) {
  return active ? Lighten(Highlight(palette), 60) : BtnShadow(palette);
}

QColor XPColors::ButtonOutline(const QPalette& palette, bool active) {
  return Lighten(ButtonBase(palette, active), 30);
}

QColor XPColors::ButtonEdge(const QPalette& palette, bool active) { return Darken(ButtonBase(palette, active), 50); }

QImage DimmedGlyph(const QImage& glyph, int dimLevel) {
  QImage dimmed = glyph.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < dimmed.height(); ++y) {
    for (int x = 0; x < dimmed.width(); ++x) {
      const QColor pixel = dimmed.pixelColor(x, y);
      if (pixel.alpha() != 0) dimmed.setPixelColor(x, y, Lighten(pixel, dimLevel));
    }
  }
  return dimmed;
}

QImage GlyphShadow(const QImage& glyph, const QColor& color) {
  QImage shadow = glyph.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < shadow.height(); ++y) {
    for (int x = 0; x < shadow.width(); ++x) {
      // The pixel is replaced, not blended, so a half-transparent rim takes the full shadow colour
      // and the shadow's edge is hard.
      if (shadow.pixelColor(x, y).alpha() != 0) shadow.setPixelColor(x, y, color);
    }
  }
  return shadow;
}

namespace {

bool IsHovered(const QStyleOption* option) { return option->state.testFlag(QStyle::State_MouseOver); }
bool HasFocus(const QStyleOption* option) { return option->state.testFlag(QStyle::State_HasFocus); }
bool IsPressed(const QStyleOption* option) { return option->state.testFlag(QStyle::State_Sunken); }

// A rectangle outline whose four corner pixels are left out: the look of
// corners rounded by a 4 x 4 ellipse at this size.
void DrawRoundedOutline(QPainter* painter, const QRect& box) {
  // In a 10 x 10 box at 0,0 the top line runs from x 1 to 8, so the corner pixels at 0 and 9 stay
  // as they were.
  painter->drawLine(box.left() + 1, box.top(), box.right() - 1, box.top());
  painter->drawLine(box.left() + 1, box.bottom(), box.right() - 1, box.bottom());
  painter->drawLine(box.left(), box.top() + 1, box.left(), box.bottom() - 1);
  painter->drawLine(box.right(), box.top() + 1, box.right(), box.bottom() - 1);
}

}  // namespace

namespace {

// A fresh instance of the application's style, so everything not drawn here
// looks like the rest of the window.
QStyle* ApplicationStyleCopy() {
  // QProxyStyle takes ownership of its base style, so handing it the application's own instance
  // would tie that instance's life to this object; a new one is created by name instead.
  const QStyle* current = QApplication::style();
  QStyle* copy = current != nullptr ? QStyleFactory::create(current->name()) : nullptr;
  return copy != nullptr ? copy : QStyleFactory::create(QStringLiteral("Fusion"));
}

}  // namespace

TXPStyle::TXPStyle() : QProxyStyle(ApplicationStyleCopy()) {}

int TXPStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // Plain border plus the inner frame.
  if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget) != nullptr) return 2;
  // DrawButtonLabel centres on the same box whether pressed or not, so no shift is reported
  // either.
  if (metric == PM_ButtonShiftHorizontal || metric == PM_ButtonShiftVertical) return 0;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void TXPStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  switch (element) {
    case PE_PanelLineEdit:
      DrawEditFrame(option, painter);
      return;
    case PE_FrameLineEdit:       // drawn with the panel
    case PE_FrameFocusRect:      // no focus rectangle
    case PE_FrameDefaultButton:  // no default-button frame
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void TXPStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
  switch (element) {
    case CE_PushButton:
      // The face fills the whole box, so the label has to come after it.
      DrawButtonFace(option, painter);
      DrawButtonLabel(option, painter, widget);
      return;
    case CE_PushButtonBevel:
      DrawButtonFace(option, painter);
      return;
    case CE_PushButtonLabel:
      DrawButtonLabel(option, painter, widget);
      return;
    default:
      QProxyStyle::drawControl(element, option, painter, widget);
  }
}

void TXPStyle::DrawEditFrame(const QStyleOption* option, QPainter* painter) {
  const QPalette& palette = option->palette;
  const QRect box = option->rect;
  painter->save();
  painter->fillRect(box, palette.color(QPalette::Base));
  painter->setPen(XPColors::WindowFrame(palette));
  // A 1-pixel pen makes drawRect cover one pixel more than the rectangle's size, hence the -1: a
  // 100 x 19 box at 0,0 is outlined on x 0 to 99 and y 0 to 18, and the inner frame lies on 1 to
  // 98 and 1 to 17.
  painter->drawRect(box.adjusted(0, 0, -1, -1));
  painter->setPen(XPColors::EditFrame(palette, HasFocus(option) || IsHovered(option)));
  painter->drawRect(box.adjusted(1, 1, -2, -2));
  painter->restore();
}

void TXPStyle::DrawButtonFace(const QStyleOption* option, QPainter* painter) {
  const QPalette& palette = option->palette;
  const QRect box = option->rect;
  const bool pressed = IsPressed(option);
  const bool active = IsHovered(option) || HasFocus(option);
  painter->save();
  // This colour shows at the corners the outline leaves out and beside the ends of the edge lines.
  painter->fillRect(box, palette.color(QPalette::Window));
  // The face sits up-left with its edge right and bottom; pressed, the other way round.
  const QRect face = pressed ? box.adjusted(1, 1, 0, 0) : box.adjusted(0, 0, -1, -1);
  // Focus alone colours the outline and edge but leaves the face at rest; a press alone lights the
  // face but not the outline.
  painter->fillRect(face.adjusted(1, 1, -1, -1), XPColors::ButtonFace(palette, IsHovered(option) || pressed));
  painter->setPen(XPColors::ButtonOutline(palette, active));
  DrawRoundedOutline(painter, face);
  painter->setPen(XPColors::ButtonEdge(palette, active));
  // For a 75 x 25 box at rest the face spans x 0 to 73 and y 0 to 23, and the edge runs down x 74
  // from y 2 to 23 and along y 24 from x 2 to 73. Pressed, the edge lies on x 0 and y 0.
  if (pressed) {
    painter->drawLine(box.left(), box.top() + 1, box.left(), box.bottom() - 2);
    painter->drawLine(box.left() + 1, box.top(), box.right() - 2, box.top());
  } else {
    painter->drawLine(box.right(), box.top() + 2, box.right(), box.bottom() - 1);
    painter->drawLine(box.left() + 2, box.bottom(), box.right() - 1, box.bottom());
  }
  painter->restore();
}

void TXPStyle::DrawButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (button == nullptr) return;
  const QRect box = option->rect;
  const QFontMetrics metrics = option->fontMetrics;
  // Takes the same text flags as the drawText call below: without TextShowMnemonic the & would be
  // measured too and the label would sit off centre.
  const QSize textSize = metrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine, button->text);
  const bool hasGlyph = !button->icon.isNull();
  const QSize glyphSize = hasGlyph ? button->iconSize : QSize(0, 0);
  const int spacing = hasGlyph && !button->text.isEmpty() ? kGlyphSpacing : 0;
  const int total = glyphSize.width() + spacing + textSize.width();
  // A 75-pixel box at 0 with a 16-pixel glyph and 32 pixels of text gives total 52, left 11 and
  // text from 31. A label wider than the box starts left of it and sticks out on both sides.
  const int left = box.left() + (box.width() - total) / 2;

  painter->save();
  if (hasGlyph) {
    const QImage glyph = button->icon.pixmap(glyphSize, widget != nullptr ? widget->devicePixelRatio() : 1.0).toImage();
    const QPoint at(left, box.top() + (box.height() - glyphSize.height()) / 2);
    if (IsHovered(option)) {
      // The shadow is drawn first so that the glyph, which keeps its place, lies on top of it.
      painter->drawImage(at + QPoint(kShadowOffset, kShadowOffset),
                         GlyphShadow(glyph, XPColors::BtnShadow(option->palette)));
      painter->drawImage(at, glyph);
    } else {
      painter->drawImage(at, DimmedGlyph(glyph, kDimLevel));
    }
  }
  const QRect textBox(left + glyphSize.width() + spacing, box.top(), textSize.width(), box.height());
  painter->setPen(option->palette.color(QPalette::ButtonText));
  painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                    button->text);
  painter->restore();
}

}  // namespace kalvit
