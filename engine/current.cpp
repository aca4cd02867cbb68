/*
 * Holds one process-wide copy of the pointers that set() receives and hands each out as a
 * reference. The accessors read it afresh on every call, so a new set() takes effect at once.
 */
#include "engine/current.hpp"

#include <stdexcept>

namespace engine::current {
namespace {

Members& members() {
    static Members members;
    return members;
}

template <class T>
T& member(T* pointer) {
    if (pointer == nullptr) {
        throw std::logic_error("no engine runtime is running");
    }
    return *pointer;
}

}  // namespace

void set(const Members& next) {
    members() = next;
}

bool running() {
    // The clock pointer alone stands for the whole set.
    return members().clock != nullptr;
}

Clock& clock() {
    return member(members().clock);
}

display::Stage& stage() {
    return member(members().stage);
}

timer::Scheduler& timers() {
    return member(members().timers);
}

transition::Tweener& tweens() {
    return member(members().tweens);
}

events::Dispatcher& events() {
    return member(members().events);
}

input::Touches& touches() {
    return member(members().touches);
}

}  // namespace engine::current
