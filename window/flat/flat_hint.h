// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Gives every hint of the program the flat pop-up, its placement and timing.
#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "window/flat/hint_timer.h"

namespace kalvit {

// Where a hint goes relative to the pointer, and so where its amber strip and
// arrow are drawn.
struct HintPlacement {
  QPoint topLeft;
  bool stripOnLeft = true;  // the pointer is left of the hint
  bool arrowAtTop = true;   // the pointer is above the hint
};

// Puts a hint of `size` diagonally away from `pointer`, towards the centre of
// `screen`: 5 pixels off the pointer, 12 when the pointer is in the screen's
// top-left quarter (clear of the arrow cursor). Example: screen 0,0 1024x768,
// pointer (100, 100), size 80x20 -> top-left (112, 112), strip left, arrow
// top; pointer (900, 700) -> top-left (815, 675), strip right, arrow bottom.
HintPlacement PlaceHint(const QPoint& pointer, const QSize& size, const QRect& screen);

// The flat pop-up: borderless, top-most, never takes the focus. A 1-pixel
// frame in ColorBorder around a body in ColorBackground holding the text,
// word-wrapped at MaxHintWidth - 22 pixels (178 by default), and a 14-pixel
// strip in ColorArrowBackground on the side nearer the pointer with a small
// arrow in ColorArrow in its corner, pointing towards the pointer.
class TFlatHintWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStripWidth = 14;
  static constexpr int kTextPadding = 3;  // between strip/frame and text, each side

  explicit TFlatHintWindow(QWidget* parent = nullptr);

  QColor ColorBackground = Qt::white;
  QColor ColorBorder = Qt::black;
  QColor ColorArrowBackground{0xFF, 0xD2, 0x53};
  QColor ColorArrow = Qt::black;
  int MaxHintWidth = 200;

  // Width available to the text before it wraps.
  int TextWidth() const { return MaxHintWidth - kStripWidth - 2 * kTextPadding - 2; }
  // Size of the pop-up for `text`.
  QSize HintSize(const QString& text) const;
  // Shows `text` placed for `pointer` on `screen` (the primary screen when
  // empty).
  void ActivateHint(const QPoint& pointer, const QString& text, const QRect& screen = QRect());
  // Lays the pop-up out without showing it (used for painting into images).
  void PrepareHint(const HintPlacement& placement, const QString& text);

  QString Text() const { return text_; }
  const HintPlacement& Placement() const { return placement_; }
  // Where the text is drawn, in the pop-up's own coordinates.
  QRect TextRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintArrow(QPainter& painter, const QRect& strip) const;

  QString text_;
  HintPlacement placement_;
};

// Created with the main window; from then on it owns every hint of the
// program: Qt's own tooltips are swallowed and each widget's toolTip is shown
// in the flat pop-up 500 ms after the pointer enters it, 25 ms when the
// pointer moves on from a showing hint, and hidden after 5000 ms. A key, a
// mouse button or an activation change takes the hint away.
class TFlatHint : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHintPause = 500;
  static constexpr int kHintShortPause = 25;
  static constexpr int kHintHidePause = 5000;

  explicit TFlatHint(QObject* owner);
  TFlatHint(QObject* owner, const HintTimerFactory& timers);
  ~TFlatHint() override;

  TFlatHintWindow* HintWindow() const { return window_.get(); }
  // The widget whose hint is pending or showing.
  QWidget* HintControl() const { return control_; }
  bool IsHintShowing() const;
  // Where the pointer is, asked when a hint is shown (the cursor by default).
  void SetPointerSource(std::function<QPoint()> source) { pointerSource_ = std::move(source); }
  // Screen the pop-up is placed on (the primary screen when empty).
  void SetScreenRect(const QRect& screen) { screen_ = screen; }

  // Replaces the hint's timers (tests drive time by hand with their own);
  // a pending or showing hint is hidden first.
  void UseTimers(const HintTimerFactory& timers);

  // Hides a pending or showing hint; it comes back only for another control.
  void CancelHint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PointerOver(QWidget* widget);
  void ShowPendingHint();
  void HideHint();

  std::unique_ptr<TFlatHintWindow> window_;
  std::unique_ptr<HintTimer> showTimer_;
  std::unique_ptr<HintTimer> hideTimer_;
  QPointer<QWidget> control_;
  bool switching_ = false;  // moved on from a showing hint: the next one after the short pause
  std::function<QPoint()> pointerSource_;
  QRect screen_;
};

}  // namespace kalvit
