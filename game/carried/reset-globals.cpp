#include "carried/reset-globals.hpp"

#include "carried/lib-utils/display.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/scene.hpp"
#include "carried/tap-tester.hpp"

namespace carried {

void resetGlobals() {
    scene::reset();
    lib_utils::resetDisplay();
    framework::GameUtils::resetModal();
    tap_tester::reset();
}

}  // namespace carried
