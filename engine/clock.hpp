#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The one clock of the engine: milliseconds since start for timers, transitions and frames, and
// the device clock in whole seconds (os.time). Real in the app, virtual in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
    virtual std::int64_t osTime() const = 0;
};

class RealClock : public Clock {
  public:
    RealClock();
    double nowMs() const override;
    std::int64_t osTime() const override;

  private:
    std::chrono::steady_clock::time_point start_;
};

// Moves only when told to; the device clock starts at a fixed date and follows nowMs.
class VirtualClock : public Clock {
  public:
    static constexpr std::int64_t kDefaultEpoch = 1767225600;  // 2026-01-01 00:00:00 UTC

    double nowMs() const override { return nowMs_; }
    std::int64_t osTime() const override;

    void advanceMs(double ms) { nowMs_ += ms; }
    void setNowMs(double ms) { nowMs_ = ms; }
    void setOsTime(std::int64_t seconds);

  private:
    double nowMs_ = 0;
    std::int64_t epoch_ = kDefaultEpoch;
};

}  // namespace engine
