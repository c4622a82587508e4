// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A single-shot timer behind the hint machinery, replaceable so that tests can
// drive time by hand.
#pragma once

#include <functional>
#include <memory>

namespace kalvit {

class HintTimer {
 public:
  virtual ~HintTimer() = default;
  // (Re)starts the countdown; onTimeout runs once when it ends.
  virtual void Start(int milliseconds) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;

  std::function<void()> onTimeout;
};

using HintTimerFactory = std::function<std::unique_ptr<HintTimer>()>;

// Timers running on Qt's event loop.
std::unique_ptr<HintTimer> MakeQtHintTimer();

}  // namespace kalvit
