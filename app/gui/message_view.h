// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A read-only view of a text of any length: lines broken anywhere to fit the
// width, only the visible lines laid out and drawn, so even a 10 MB message
// shows at once. Assistive technology reads it through the accessible text
// interface: the whole text, any range of it, and where each character sits.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <vector>

#include "window/text_units.h"

namespace kalvit {

class TMessageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  struct Line {
    qsizetype start;
    qsizetype length;
  };

  explicit TMessageView(const QString& text, QWidget* parent = nullptr);

  const QString& Text() const { return text_; }
  // The lines for the current width; together they hold the whole text
  // (line feeds excluded).
  const std::vector<Line>& Lines() const { return lines_; }

  // The index into Lines() of the line holding the character at `offset`.
  size_t LineOf(qsizetype offset) const;
  // The line holding `offset` as a range of the text, up to the start of the
  // next line (a line feed belongs to the line it ends); -1..-1 outside.
  TextRange LineRange(qsizetype offset) const;
  // Where the character at `offset` is drawn, in viewport coordinates
  // (outside the viewport when it is scrolled away).
  QRect CharacterRect(qsizetype offset) const;
  // The character drawn at `point` (viewport coordinates), or -1.
  qsizetype OffsetAt(const QPoint& point) const;
  // Scrolls so that the line holding `offset` is visible.
  void ScrollTo(qsizetype offset);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BreakLines(int width);
  void UpdateScrollRange();
  int LineHeight() const;

  QString text_;
  std::vector<Line> lines_;
};

}  // namespace kalvit
