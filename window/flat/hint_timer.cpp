// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/hint_timer.h"

#include <QTimer>

namespace kalvit {
namespace {

// Runs the HintTimer countdown on a single-shot QTimer, so it needs an event loop running in its
// thread.
class QtHintTimer final : public HintTimer {
 public:
  QtHintTimer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Looked up at expiry, so a callback set after Start still runs; an empty one is skipped.
      if (onTimeout) onTimeout();
    });
  }
  void Start(int milliseconds) override { timer_.start(milliseconds); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<HintTimer> MakeQtHintTimer() { return std::make_unique<QtHintTimer>(); }

}  // namespace kalvit
