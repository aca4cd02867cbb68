/*
 * Real time runs on the steady clock, so a changed device date does not move nowMs; virtual time
 * derives its date from nowMs.
 */
#include "engine/clock.hpp"

#include <cmath>
#include <ctime>

namespace engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::nowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
}

std::int64_t RealClock::osTime() const {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::int64_t VirtualClock::osTime() const {
    return epoch_ + static_cast<std::int64_t>(std::floor(nowMs_ / 1000.0));
}

// Moves only the epoch: at nowMs 2500, setOsTime(100) stores 98 and osTime gives 98 + 2.
void VirtualClock::setOsTime(std::int64_t seconds) {
    epoch_ = seconds - static_cast<std::int64_t>(std::floor(nowMs_ / 1000.0));
}

}  // namespace engine
