/*
 * Holds the single scene state, built on first use.
 */
#include "carried/scene.hpp"

namespace carried::scene {

State& state() {
    static State s;
    return s;
}

}  // namespace carried::scene
