#pragma once

#include "engine/clock.hpp"

namespace engine {

namespace display {
class Stage;
}
namespace timer {
class Scheduler;
}
namespace transition {
class Tweener;
}
namespace events {
class Dispatcher;
}
namespace input {
class Touches;
}

// The members of the current runtime, for the modules the runtime is made of: they reach its clock,
// stage and schedulers here, so that they need not include the runtime that owns them.
namespace current {

struct Members {
    Clock* clock = nullptr;
    display::Stage* stage = nullptr;
    timer::Scheduler* timers = nullptr;
    transition::Tweener* tweens = nullptr;
    events::Dispatcher* events = nullptr;
    input::Touches* touches = nullptr;
};

// Set by setRuntime; no members when no runtime is current.
void set(const Members& members);
bool running();

// Each throws std::logic_error when no runtime is current.
Clock& clock();
display::Stage& stage();
timer::Scheduler& timers();
transition::Tweener& tweens();
events::Dispatcher& events();
input::Touches& touches();

}  // namespace current
}  // namespace engine
