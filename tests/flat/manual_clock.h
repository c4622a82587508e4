// Hint timers driven by hand: time moves only when a test calls Advance.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "window/flat/hint_timer.h"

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
