// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/message_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <climits>

#include "window/accessible_factory.h"
#include "window/text_columns.h"

namespace kalvit {
namespace {

// Character advances with a cache, since a long message repeats a few
// characters millions of times.
class Advances {
 public:
  explicit Advances(const QFont& font) : metrics_(font) { ascii_.fill(-1); }

  // The advance of the `length` code units at `at` of `text` (one character).
  int Of(const QString& text, qsizetype at, qsizetype length) {
    const char16_t first = text[at].unicode();
    if (length == 1 && first < 128) {
      int& cached = ascii_[first];
      if (cached < 0) cached = metrics_.horizontalAdvance(QChar(first));
      return cached;
    }
    const QString key = text.mid(at, length);
    auto found = others_.constFind(key);
    if (found != others_.constEnd()) return *found;
    return *others_.insert(key, metrics_.horizontalAdvance(key));
  }

 private:
  QFontMetrics metrics_;
  std::array<int, 128> ascii_{};
  QHash<QString, int> others_;
};

// The view as read-only text for assistive technology (AT-SPI's Text
// interface): the whole text at any length, not a description cut short;
// look-ups of characters, words and sentences that answer at every offset,
// lines as the view shows them (kalvit::TextUnits); one attribute run.
class AccessibleMessageView : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleMessageView(TMessageView* view)
      : QAccessibleWidget(view, QAccessible::EditableText),
        units_([view](qsizetype offset) { return view->LineRange(offset); }) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  // The widget's name and description, beside the text interface's text().
  using QAccessibleWidget::text;
  // The text interface. Offsets count UTF-16 code units, as Qt's own do.
  QString text(int startOffset, int endOffset) const override {
    const QString& whole = View()->Text();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, whole.size());
    const qsizetype end = endOffset < 0 ? whole.size() : std::clamp<qsizetype>(endOffset, start, whole.size());
    return whole.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(std::min<qsizetype>(View()->Text().size(), INT_MAX)); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return units_.TextBefore(View()->Text(), offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return units_.TextAt(View()->Text(), offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return units_.TextAfter(View()->Text(), offset, type, start, end);
  }
  QRect characterRect(int offset) const override {
    const QRect inView = View()->CharacterRect(offset);
    return QRect(View()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return static_cast<int>(View()->OffsetAt(View()->viewport()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int startIndex, int) override { View()->ScrollTo(startIndex); }
  // No caret and no selection: the text is only read.
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  int selectionCount() const override { return 0; }
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  // The view draws all its text alike: one run, without attributes of note.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
  }

 private:
  TMessageView* View() const { return static_cast<TMessageView*>(widget()); }

  TextUnits units_;
};

}  // namespace

TMessageView::TMessageView(const QString& text, QWidget* parent) : QAbstractScrollArea(parent), text_(text) {
  InstallAccessibleInterface<TMessageView, AccessibleMessageView>();
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Window);
}

void TMessageView::BreakLines(int width) {
  lines_.clear();
  Advances advances(font());
  const qsizetype size = text_.size();
  qsizetype start = 0;
  int used = 0;
  for (qsizetype at = 0; at < size;) {
    if (text_[at] == u'\n') {
      lines_.push_back({start, at - start});
      start = ++at;
      used = 0;
      continue;
    }
    const qsizetype length = text_[at].isHighSurrogate() && at + 1 < size ? 2 : 1;
    const int advance = advances.Of(text_, at, length);
    // Break before a character that would cross the edge; a line holds at
    // least one character however narrow the view.
    if (used + advance > width && at > start) {
      lines_.push_back({start, at - start});
      start = at;
      used = 0;
    }
    used += advance;
    at += length;
  }
  if (start < size || lines_.empty()) lines_.push_back({start, size - start});
}

int TMessageView::LineHeight() const { return QFontMetrics(font()).lineSpacing(); }

size_t TMessageView::LineOf(qsizetype offset) const {
  // The last line starting at or before `offset`.
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                      [](qsizetype at, const Line& line) { return at < line.start; });
  return after == lines_.begin() ? 0 : static_cast<size_t>(after - lines_.begin() - 1);
}

TextRange TMessageView::LineRange(qsizetype offset) const {
  if (lines_.empty() || offset < 0 || offset >= text_.size()) return {-1, -1};
  const size_t index = LineOf(offset);
  const qsizetype end = index + 1 < lines_.size() ? lines_[index + 1].start : text_.size();
  return {lines_[index].start, end};
}

// Both measure a character as the line is drawn, in one piece: from the
// width of the line's text before it to the width up to its end.
QRect TMessageView::CharacterRect(qsizetype offset) const {
  if (offset < 0 || offset >= text_.size() || lines_.empty()) return QRect();
  const size_t index = LineOf(offset);
  const Line& line = lines_[index];
  const Column column = ColumnOf(QFontMetrics(font()), text_.mid(line.start, line.length), offset - line.start);
  const int first = verticalScrollBar()->value();
  const int y = (static_cast<int>(std::min<size_t>(index, INT_MAX / 2)) - first) * LineHeight();
  return QRect(column.left, y, column.width, LineHeight());
}

qsizetype TMessageView::OffsetAt(const QPoint& point) const {
  if (lines_.empty() || point.y() < 0 || point.x() < 0) return -1;
  const int row = verticalScrollBar()->value() + point.y() / LineHeight();
  const auto index = static_cast<size_t>(row);
  if (index >= lines_.size()) return -1;
  const Line& line = lines_[index];
  const qsizetype at = IndexAt(QFontMetrics(font()), text_.mid(line.start, line.length), point.x());
  return at < 0 ? -1 : line.start + at;
}

void TMessageView::ScrollTo(qsizetype offset) {
  const auto index = static_cast<int>(std::min<size_t>(LineOf(offset), INT_MAX));
  const int visible = std::max(1, viewport()->height() / LineHeight());
  if (index < verticalScrollBar()->value() || index >= verticalScrollBar()->value() + visible)
    verticalScrollBar()->setValue(index);
}

void TMessageView::UpdateScrollRange() {
  const int lineHeight = LineHeight();
  const int visible = std::max(1, viewport()->height() / lineHeight);
  const auto count = static_cast<int>(std::min<size_t>(lines_.size(), INT_MAX));
  verticalScrollBar()->setRange(0, std::max(0, count - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
}

void TMessageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  BreakLines(viewport()->width());
  UpdateScrollRange();
}

void TMessageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFontMetrics metrics(font());
  const int lineHeight = metrics.lineSpacing();
  const auto first = static_cast<size_t>(verticalScrollBar()->value());
  int y = metrics.ascent();
  for (size_t i = first; i < lines_.size() && y - metrics.ascent() < viewport()->height(); ++i) {
    painter.drawText(0, y, text_.mid(lines_[i].start, lines_[i].length));
    y += lineHeight;
  }
}

}  // namespace kalvit
