// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A group box drawn with a single thin line in the window colour.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <QString>

namespace kalvit {

// Filled with the window colour and outlined on all four sides by a 1-pixel
// line in ColorBorder. The top edge runs at half the caption's height and is
// broken behind the caption, which starts 10 pixels from the left edge with
// its accelerator letter underlined. No 3-D edge, focus mark or hover effect.
//
// The caption's accelerator is drawn only: the box grabs no shortcut for it,
// so the same letter on a label always reaches the label's buddy.
class TFlatGroupBox : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QColor ColorBorder READ ColorBorder WRITE SetColorBorder)
  Q_PROPERTY(QString title READ title WRITE setTitle)

 public:
  static constexpr int kCaptionLeft = 10;

  explicit TFlatGroupBox(QWidget* parent = nullptr);
  explicit TFlatGroupBox(const QString& title, QWidget* parent = nullptr);

  QColor ColorBorder() const { return colorBorder_; }
  void SetColorBorder(const QColor& color);

  // The caption with its "&" marks, e.g. "转换方式(&F)".
  QString title() const { return caption_; }
  void setTitle(const QString& title);

  // Where the caption is drawn, and so where the top line is broken.
  QRect CaptionRect() const;
  // The y of the top line: half the caption's height.
  int TopLineY() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QColor colorBorder_{0xA0, 0x96, 0x83};
};

}  // namespace kalvit
