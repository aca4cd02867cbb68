/*
 * Drives the engine's parts one step at a time and holds the pointer to the runtime that the free
 * functions act on. update does the work of a step, while animating, servicesBusy and nextDueMs
 * tell a caller how soon the next one is needed. setRuntime moves the pointer and the set in
 * engine/current together, so both name the same runtime.
 */
#include "engine/runtime.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/current.hpp"
#include "engine/display.hpp"
#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"

namespace engine {
namespace {

Runtime*& currentRuntime() {
    static Runtime* runtime = nullptr;
    return runtime;
}

}  // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)),
      timers_(std::make_unique<timer::Scheduler>(*clock_)),
      tweens_(std::make_unique<transition::Tweener>(*clock_)),
      events_(std::make_unique<events::Dispatcher>()),
      touches_(std::make_unique<input::Touches>()),
      stage_(std::make_shared<display::Stage>()) {}

Runtime::~Runtime() {
    // Destroying the tree first cancels what is bound to it while the schedulers still exist;
    // the hooks that run then act on this runtime.
    Runtime* previous = currentRuntime();
    setRuntime(this);
    stage_->removeSelf();
    // Cleared before the services because it holds bare pointers to them.
    pumped_.clear();
    services_.clear();
    // If this runtime was the current one, none is afterwards; otherwise the one that was current
    // comes back.
    setRuntime(previous == this ? nullptr : previous);
}

void Runtime::update() {
    // A service uninstalled by an earlier one's callback is not pumped.
    for (Service* service : std::vector<Service*>(pumped_)) {
        if (std::find(pumped_.begin(), pumped_.end(), service) != pumped_.end()) {
            service->pump();
        }
    }
    // Read once, after the services ran, so timers, transitions and the frame event share the same
    // time.
    double now = clock_->nowMs();
    timers_->update(now);
    tweens_->update(now);
    if (events_->count("enterFrame") > 0) {
        events_->dispatch({{"name", "enterFrame"}, {"time", now}});
    }
}

bool Runtime::animating() const {
    return tweens_->animating(clock_->nowMs()) || events_->count("enterFrame") > 0;
}

bool Runtime::servicesBusy() const {
    for (const Service* service : pumped_) {
        if (service->busy()) {
            return true;
        }
    }
    return false;
}

double Runtime::nextDueMs() const {
    double timer = timers_->nextDueMs();
    double tween = tweens_->nextStartMs(clock_->nowMs());
    // A negative value means nothing is due, so the larger one is the answer: -1 and 250 give 250,
    // and two negatives stay negative.
    if (timer < 0 || tween < 0) {
        return std::max(timer, tween);
    }
    return std::min(timer, tween);
}

Runtime& runtime() {
    if (currentRuntime() == nullptr) {
        throw std::logic_error("no engine runtime is running");
    }
    return *currentRuntime();
}

bool hasRuntime() {
    return currentRuntime() != nullptr;
}

void setRuntime(Runtime* runtime) {
    currentRuntime() = runtime;
    if (runtime == nullptr) {
        current::set({});
        return;
    }
    current::set({&runtime->clock(), &runtime->stage(), &runtime->timers(), &runtime->tweens(),
                  &runtime->events(), &runtime->touches()});
}

}  // namespace engine
