// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/flat_hint.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <array>

#include "window/flat/contrast.h"
#include "window/flat/flat_look.h"

namespace kalvit {
namespace {

constexpr int kPointerOffset = 5;
constexpr int kPointerOffsetTopLeft = 12;  // clear of the arrow cursor itself

// The arrow for a pointer up and to the left; mirrored for the other corners.
constexpr std::array<const char*, 8> kArrow = {
    "xxxxxx..",  //
    "xxxxx...",  //
    "xxxx....",  //
    "xxxxx...",  //
    "xx.xxx..",  //
    "x...xxx.",  //
    ".....xxx",  //
    "......xx",  //
};
constexpr int kArrowSize = 8;
constexpr int kArrowInset = 3;  // from the strip's corner

QRect PrimaryScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

HintPlacement PlaceHint(const QPoint& pointer, const QSize& size, const QRect& screen) {
  const QPoint centre = screen.center();
  HintPlacement placement;
  placement.stripOnLeft = pointer.x() < centre.x();
  placement.arrowAtTop = pointer.y() < centre.y();
  const int offset = placement.stripOnLeft && placement.arrowAtTop ? kPointerOffsetTopLeft : kPointerOffset;
  const int left = placement.stripOnLeft ? pointer.x() + offset : pointer.x() - offset - size.width();
  const int top = placement.arrowAtTop ? pointer.y() + offset : pointer.y() - offset - size.height();
  // A hint larger than the distance to the screen's edge is kept on it.
  const int maxLeft = std::max(screen.left(), screen.right() + 1 - size.width());
  const int maxTop = std::max(screen.top(), screen.bottom() + 1 - size.height());
  placement.topLeft = QPoint(std::clamp(left, screen.left(), maxLeft), std::clamp(top, screen.top(), maxTop));
  return placement;
}

// ---- TFlatHintWindow ----

TFlatHintWindow::TFlatHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setFont(FormFont());
}

QSize TFlatHintWindow::HintSize(const QString& text) const {
  const QRect textBox = fontMetrics().boundingRect(QRect(0, 0, TextWidth(), 10000), Qt::TextWordWrap, text);
  const int width = 2 + kStripWidth + 2 * kTextPadding + std::min(textBox.width(), TextWidth());
  const int height = 2 + 2 * 2 + std::max(textBox.height(), fontMetrics().height());
  return QSize(width, std::max(height, 2 + kArrowInset * 2 + kArrowSize));
}

QRect TFlatHintWindow::TextRect() const {
  const int left = 1 + kTextPadding + (placement_.stripOnLeft ? kStripWidth : 0);
  return QRect(left, 1 + 2, width() - 2 - kStripWidth - 2 * kTextPadding, height() - 2 - 4);
}

void TFlatHintWindow::PrepareHint(const HintPlacement& placement, const QString& text) {
  text_ = text;
  placement_ = placement;
  setGeometry(QRect(placement.topLeft, HintSize(text)));
  update();
}

void TFlatHintWindow::ActivateHint(const QPoint& pointer, const QString& text, const QRect& screen) {
  const QRect area = screen.isEmpty() ? PrimaryScreenRect() : screen;
  PrepareHint(PlaceHint(pointer, HintSize(text), area), text);
  show();
}

void TFlatHintWindow::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorBackground);
  painter.setPen(ColorBorder);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const int stripLeft = placement_.stripOnLeft ? 1 : width() - 1 - kStripWidth;
  const QRect strip(stripLeft, 1, kStripWidth, height() - 2);
  painter.fillRect(strip, ColorArrowBackground);
  PaintArrow(painter, strip);

  // The body stays white in every theme; a dark theme's light text colour
  // would vanish on it.
  painter.setPen(ReadableOn(palette().color(QPalette::WindowText), ColorBackground));
  painter.setFont(font());
  painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

void TFlatHintWindow::PaintArrow(QPainter& painter, const QRect& strip) const {
  // Corner of the strip nearest the pointer; the pattern is mirrored towards it.
  const bool left = placement_.stripOnLeft;
  const bool top = placement_.arrowAtTop;
  const int originX = left ? strip.left() + kArrowInset : strip.right() - kArrowInset;
  const int originY = top ? strip.top() + kArrowInset : strip.bottom() - kArrowInset;
  painter.setPen(ColorArrow);
  for (int row = 0; row < kArrowSize; ++row) {
    for (int column = 0; column < kArrowSize; ++column) {
      if (kArrow[static_cast<std::size_t>(row)][column] != 'x') continue;
      painter.drawPoint(left ? originX + column : originX - column, top ? originY + row : originY - row);
    }
  }
}

// ---- TFlatHint ----

TFlatHint::TFlatHint(QObject* owner) : TFlatHint(owner, MakeQtHintTimer) {}

TFlatHint::TFlatHint(QObject* owner, const HintTimerFactory& timers)
    : QObject(owner),
      window_(std::make_unique<TFlatHintWindow>()),
      showTimer_(timers()),
      hideTimer_(timers()),
      pointerSource_([] { return QCursor::pos(); }) {
  showTimer_->onTimeout = [this] { ShowPendingHint(); };
  hideTimer_->onTimeout = [this] { HideHint(); };
  QCoreApplication::instance()->installEventFilter(this);
}

void TFlatHint::UseTimers(const HintTimerFactory& timers) {
  CancelHint();
  showTimer_ = timers();
  hideTimer_ = timers();
  showTimer_->onTimeout = [this] { ShowPendingHint(); };
  hideTimer_->onTimeout = [this] { HideHint(); };
}

TFlatHint::~TFlatHint() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool TFlatHint::IsHintShowing() const { return window_->isVisible(); }

void TFlatHint::CancelHint() {
  showTimer_->Stop();
  switching_ = false;
  HideHint();
}

void TFlatHint::HideHint() {
  hideTimer_->Stop();
  window_->hide();
}

void TFlatHint::ShowPendingHint() {
  switching_ = false;
  if (control_ == nullptr || control_->toolTip().isEmpty()) return;
  window_->ActivateHint(pointerSource_(), control_->toolTip(), screen_);
  hideTimer_->Start(kHintHidePause);
}

namespace {

// The control whose hint applies under the pointer: the widget itself or the
// nearest parent with a hint, stopping at the window. Null when none has one.
QWidget* HintControlFor(QWidget* widget) {
  while (widget != nullptr && widget->toolTip().isEmpty() && !widget->isWindow()) {
    widget = widget->parentWidget();
  }
  return widget != nullptr && !widget->toolTip().isEmpty() ? widget : nullptr;
}

}  // namespace

void TFlatHint::PointerOver(QWidget* widget) {
  QWidget* control = HintControlFor(widget);
  if (control == control_) return;
  control_ = control;
  const bool wasShowing = IsHintShowing() || switching_;
  HideHint();
  switching_ = wasShowing;
  if (control == nullptr && !wasShowing) {
    showTimer_->Stop();
    return;
  }
  // Moving on from a showing hint brings the next one after the short pause.
  // Over a spot without a hint that state lasts only the short pause, so a
  // direct move from one control to the next keeps it.
  showTimer_->Start(wasShowing ? kHintShortPause : kHintPause);
}

bool TFlatHint::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      return true;  // Qt's own tooltip never appears
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
      if (watched != window_.get()) CancelHint();
      break;
    case QEvent::Enter:
      if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget != window_.get()) {
        PointerOver(widget);
      }
      break;
    case QEvent::Leave:
      if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget != window_.get()) {
        // Leaving a child puts the pointer over its parent; leaving a window, over nothing.
        PointerOver(widget->isWindow() ? nullptr : widget->parentWidget());
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace kalvit
