#include "app/gui/message_view.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>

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

}  // namespace

TMessageView::TMessageView(const QString& text, QWidget* parent)
    : QAbstractScrollArea(parent), text_(text) {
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

void TMessageView::UpdateScrollRange() {
  const int lineHeight = QFontMetrics(font()).lineSpacing();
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
