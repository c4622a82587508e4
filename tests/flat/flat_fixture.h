// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers shared by the tests of the flat components: the classic desktop
// colours, the hint timers driven by hand, pointer entry and exit, and pixel
// reading.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "window/flat/hint_timer.h"

namespace kalvit {

// The classic desktop colours, so rendering tests expect fixed values.
inline QPalette ClassicPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));     // clBtnFace
  palette.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));     // clBtnFace
  palette.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));  // clHighlight
  palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));       // clBtnShadow
  palette.setColor(QPalette::Shadow, QColor(0x00, 0x00, 0x00));     // window frame
  palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
  palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x00));
  palette.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x00));
  palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0x00));
  return palette;
}

// Hint timers driven by hand: time moves only when a test calls Advance.
class ManualClock {
 public:
  class Timer final : public HintTimer {
   public:
    explicit Timer(ManualClock* clock) : clock_(clock) {}
    void Start(int milliseconds) override {
      active_ = true;
      due_ = clock_->now_ + milliseconds;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

   private:
    friend class ManualClock;
    ManualClock* clock_;
    bool active_ = false;
    long long due_ = 0;
  };

  HintTimerFactory Factory() {
    return [this] {
      auto timer = std::make_unique<Timer>(this);
      timers_.push_back(timer.get());
      return timer;
    };
  }

  // Moves time on by `milliseconds`, firing each timer when its moment comes.
  void Advance(long long milliseconds) {
    const long long end = now_ + milliseconds;
    for (Timer* next = NextDue(end); next != nullptr; next = NextDue(end)) {
      now_ = next->due_;
      next->active_ = false;
      if (next->onTimeout) next->onTimeout();
    }
    now_ = end;
  }

  long long Now() const { return now_; }

 private:
  Timer* NextDue(long long end) const {
    Timer* best = nullptr;
    for (Timer* timer : timers_) {
      if (timer->active_ && timer->due_ <= end && (best == nullptr || timer->due_ < best->due_)) best = timer;
    }
    return best;
  }

  long long now_ = 0;
  std::vector<Timer*> timers_;  // owned by the hint object, which outlives the test's use
};

// The pointer entering `widget` at its point (2, 2), as Qt reports it.
inline void Enter(QWidget* widget) {
  QEnterEvent event(QPointF(2, 2), widget->mapTo(widget->window(), QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
  QCoreApplication::sendEvent(widget, &event);
}

// The pointer leaving `widget`.
inline void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(widget, &event);
}

// The colour of one pixel as "#rrggbb".
inline QString At(const QImage& image, int x, int y) { return image.pixelColor(x, y).name(); }

}  // namespace kalvit
