// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/flat_group_box.h"

#include <QPainter>

namespace kalvit {
namespace {

// "&&" for every "&", so the base class sees no accelerator to grab.
QString WithoutAccelerator(const QString& caption) {
  QString escaped = caption;
  return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

TFlatGroupBox::TFlatGroupBox(QWidget* parent) : QGroupBox(parent) {}

// The title goes through this class's setTitle: handed to the base constructor, it would register
// the accelerator and leave caption_ empty.
TFlatGroupBox::TFlatGroupBox(const QString& title, QWidget* parent) : QGroupBox(parent) { setTitle(title); }

void TFlatGroupBox::SetColorBorder(const QColor& color) {
  colorBorder_ = color;
  update();
}

void TFlatGroupBox::setTitle(const QString& title) {
  caption_ = title;
  QGroupBox::setTitle(WithoutAccelerator(title));
  update();
}

QRect TFlatGroupBox::CaptionRect() const {
  // These flags match those of drawText in paintEvent, so the "&" mark adds no width and the gap
  // fits the drawn caption.
  const QSize size = fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption_);
  return QRect(kCaptionLeft, 0, caption_.isEmpty() ? 0 : size.width(), fontMetrics().height());
}

int TFlatGroupBox::TopLineY() const { return fontMetrics().height() / 2; }

void TFlatGroupBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QColor window = palette().color(QPalette::Window);
  painter.fillRect(rect(), window);

  const int top = TopLineY();
  painter.setPen(colorBorder_);
  painter.setBrush(Qt::NoBrush);
  // A 1-pixel pen draws one pixel beyond the rectangle's width and height, hence the -1. With a
  // height of 100 and top at 8, the rectangle is 91 high and its bottom line falls on row 99, the
  // last one.
  painter.drawRect(QRect(0, top, width() - 1, height() - 1 - top));

  if (caption_.isEmpty()) return;
  const QRect caption = CaptionRect();
  // Must come after the border and before the text: it erases the piece of top line behind the
  // caption.
  painter.fillRect(caption, window);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, caption_);
}

}  // namespace kalvit
