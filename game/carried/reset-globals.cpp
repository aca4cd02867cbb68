/*
 * Assigns fresh default values to five module states in place, so references already taken from
 * their accessors stay valid and see the reset.
 */
#include "carried/reset-globals.hpp"

#include "carried/lib-utils/display.hpp"
#include "carried/lib/game-utils/indicator.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/scene.hpp"
#include "carried/tap-tester.hpp"

namespace carried {

void resetGlobals() {
    scene::state() = {};
    lib_utils::displayState() = {};
    framework::GameUtils::modalState() = {};
    framework::GameUtils::preloadState() = {};
    tap_tester::state() = {};
}

}  // namespace carried
