#include "engine/current.hpp"

#include <stdexcept>

namespace engine::current {
namespace {

Parts& parts() {
    static Parts parts;
    return parts;
}

template <class T>
T& part(T* pointer) {
    if (pointer == nullptr) {
        throw std::logic_error("no engine runtime is running");
    }
    return *pointer;
}

}  // namespace

void set(const Parts& next) {
    parts() = next;
}

bool running() {
    return parts().clock != nullptr;
}

Clock& clock() {
    return part(parts().clock);
}

display::Stage& stage() {
    return part(parts().stage);
}

timer::Scheduler& timers() {
    return part(parts().timers);
}

transition::Tweener& tweens() {
    return part(parts().tweens);
}

events::Dispatcher& events() {
    return part(parts().events);
}

input::Touches& touches() {
    return part(parts().touches);
}

}  // namespace engine::current
