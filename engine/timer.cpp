/*
 * Keeps each timer in a shared state held by the scheduler's list, while callers get weak handles
 * that expire with it. An update walks a copy of that list in due order, so a callback may add or
 * cancel timers meanwhile. The free functions work on the current scheduler and tie a timer to an
 * object through a destroy hook, which comes off again when the timer ends first.
 */
#include "engine/timer.hpp"

#include <algorithm>

#include "engine/current.hpp"
#include "engine/guard.hpp"

namespace engine::timer {

struct TimerState {
    double dueMs;
    double periodMs;
    int remaining;  // 0 or less: for ever
    int count = 0;
    bool cancelled = false;
    Callback callback;
    display::Handle<> boundTo;
    int destroyHook = 0;
};

namespace {

void unbind(TimerState& t) {
    if (auto object = t.boundTo.lock()) {
        object->removeOnDestroy(t.destroyHook);
    }
    t.boundTo.reset();
}

}  // namespace

TimerHandle Scheduler::add(double delayMs, Callback callback, int iterations) {
    auto t = std::make_shared<TimerState>();
    double period = std::max(delayMs, 0.0);
    t->dueMs = clock_.nowMs() + period;
    t->periodMs = period;
    t->remaining = iterations;
    t->callback = std::move(callback);
    timers_.push_back(t);
    return t;
}

bool Scheduler::cancel(const TimerHandle& handle) {
    auto t = handle.lock();
    if (!t || t->cancelled) {
        return false;
    }
    t->cancelled = true;
    unbind(*t);
    std::erase(timers_, t);
    return true;
}

void Scheduler::update(double nowMs) {
    auto snapshot = timers_;
    std::stable_sort(snapshot.begin(), snapshot.end(),
                     [](const auto& a, const auto& b) { return a->dueMs < b->dueMs; });
    for (auto& t : snapshot) {
        // An earlier callback of this same pass may have cancelled the timer, which the snapshot
        // still holds.
        if (t->cancelled || t->dueMs > nowMs) {
            continue;
        }
        ++t->count;
        bool last = t->remaining > 0 && t->count >= t->remaining;
        if (last) {
            // Marked and removed before the callback runs, so inside it the timer no longer counts
            // as pending.
            t->cancelled = true;
            std::erase(timers_, t);
        } else {
            // Counts on from the due time and not from nowMs, so lateness does not add up: a 100
            // ms timer due at 100 and fired at 130 is next due at 200. The step of at least 1 ms
            // moves a timer without delay forward too.
            t->dueMs += std::max(t->periodMs, 1.0);
        }
        TimerEvent event{t->count, nowMs, t};
        auto callback = t->callback;
        guarded([&] { callback(event); });
        if (last) {
            unbind(*t);
            t->callback = nullptr;
        }
    }
}

double Scheduler::nextDueMs() const {
    // A negative result means that no timer waits.
    double next = -1;
    for (const auto& t : timers_) {
        if (next < 0 || t->dueMs < next) {
            next = t->dueMs;
        }
    }
    return next;
}

TimerHandle performWithDelay(double delayMs, Callback callback, int iterations) {
    return current::timers().add(delayMs, std::move(callback), iterations);
}

TimerHandle performWithDelay(double delayMs, Callback callback, int iterations,
                             const display::ObjectPtr& boundTo) {
    if (boundTo && !boundTo->alive()) {
        return {};
    }
    auto handle = performWithDelay(delayMs, std::move(callback), iterations);
    if (boundTo) {
        auto t = handle.lock();
        t->boundTo = boundTo;
        t->destroyHook = boundTo->onDestroy([handle] { cancel(handle); });
    }
    return handle;
}

bool cancel(const TimerHandle& handle) {
    return current::running() && current::timers().cancel(handle);
}

bool isPending(const TimerHandle& handle) {
    auto t = handle.lock();
    return t && !t->cancelled;
}

}  // namespace engine::timer
