/*
 * Turns the phases of a single finger into touch events and, on release, taps. A press records its
 * starting point, which later phases carry along. Each phase goes to the focused object or,
 * without one, to the hit objects in turn until a dispatch returns true.
 */
#include "engine/input.hpp"

#include <cmath>

#include "engine/current.hpp"

namespace engine::input {
namespace {

constexpr double kTapSlop = 10;      // units a press may move and still be a tap
constexpr double kMultiTapMs = 350;  // a second tap within this counts with the first
constexpr double kMultiTapSlop = 20;

}  // namespace

void Touches::touch(display::Phase phase, double x, double y, double nowMs) {
    using display::Phase;
    if (phase == Phase::Began) {
        down_ = true;
        xStart_ = x;
        yStart_ = y;
    } else if (!down_) {
        // Phases that follow no press are dropped, such as the rest of a touch already cancelled.
        return;
    }
    display::TouchEvent event{"touch", phase, x, y, xStart_, yStart_, 0, {}};
    deliver(event);
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        // Cleared after the delivery, so the focused object still gets its last phase, and before
        // tap(), whose handlers start with no focus held.
        down_ = false;
        focus_.reset();
        if (phase == Phase::Ended && std::hypot(x - xStart_, y - yStart_) < kTapSlop) {
            tap(x, y, nowMs);
        }
    }
}

void Touches::deliver(display::TouchEvent event) {
    if (auto held = focus_.lock()) {
        event.target = held;
        held->dispatch(event);
        return;
    }
    for (auto& object : display::hitTest(event.x, event.y)) {
        // An earlier handler in this loop may have removed the object since the hit test.
        if (!object->alive() || !object->hasEventListener(event.name)) {
            continue;
        }
        event.target = object;
        if (object->dispatch(event)) {
            return;
        }
    }
}

void Touches::tap(double x, double y, double nowMs) {
    // Each tap is measured from the last one: taps on one spot at 0, 300 and 600 ms count 1, 2, 3,
    // and another at 1000 ms starts again at 1.
    bool again = nowMs - lastTapMs_ <= kMultiTapMs &&
                 std::hypot(x - lastTapX_, y - lastTapY_) < kMultiTapSlop;
    numTaps_ = again ? numTaps_ + 1 : 1;
    lastTapMs_ = nowMs;
    lastTapX_ = x;
    lastTapY_ = y;
    display::TouchEvent event{"tap", display::Phase::Ended, x, y, x, y, numTaps_, {}};
    for (auto& object : display::hitTest(x, y)) {
        if (!object->alive() || !object->hasEventListener("tap")) {
            continue;
        }
        event.target = object;
        if (object->dispatch(event)) {
            return;
        }
    }
}

void Touches::setFocus(const display::ObjectPtr& object) {
    focus_ = object;
}

void touch(display::Phase phase, double x, double y) {
    current::touches().touch(phase, x, y, current::clock().nowMs());
}

void setFocus(const display::ObjectPtr& object) {
    current::touches().setFocus(object);
}

}  // namespace engine::input
