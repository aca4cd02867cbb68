#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/clock.hpp"
#include "engine/display.hpp"

namespace engine::timer {

struct TimerState;
using TimerHandle = std::weak_ptr<TimerState>;

struct TimerEvent {
    int count = 0;  // how many times this timer has fired, this time included
    double time = 0;
    TimerHandle source;
};
using Callback = std::function<void(const TimerEvent&)>;

// Runs the callback after delayMs, iterations times (0 or less: for ever). A timer bound to an
// object is cancelled when the object is destroyed.
TimerHandle performWithDelay(double delayMs, Callback callback, int iterations = 1);
TimerHandle performWithDelay(double delayMs, Callback callback, int iterations,
                             const display::ObjectPtr& boundTo);
// Returns true when the timer was still pending.
bool cancel(const TimerHandle& handle);
bool isPending(const TimerHandle& handle);

class Scheduler {
  public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    TimerHandle add(double delayMs, Callback callback, int iterations);
    bool cancel(const TimerHandle& handle);
    // Fires every timer due by nowMs, at most once each, over a snapshot.
    void update(double nowMs);
    double nextDueMs() const;
    std::size_t pending() const { return timers_.size(); }

  private:
    const Clock& clock_;
    std::vector<std::shared_ptr<TimerState>> timers_;
};

}  // namespace engine::timer
