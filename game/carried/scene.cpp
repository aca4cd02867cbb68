#include "carried/scene.hpp"

namespace carried::scene {

State& state() {
    static State s;
    return s;
}

void reset() {
    state() = State{};
}

}  // namespace carried::scene
