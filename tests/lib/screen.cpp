/*
 * Builds the test screen by resetting the app's global configuration and state before it installs
 * a device with its own fresh folder, and finds the midpoints of an object's content bounds.
 */
#include "tests/lib/screen.hpp"

#include "config-trinkle.hpp"
#include "engine/resources.hpp"
#include "lib/appstate.hpp"
#include "model-user.hpp"
#include "tests/support/paths.hpp"

namespace generalutils_test {

Screen::Screen(double width, double height, engine::system::DeviceProfile profile)
    : harness(width, height) {
    resetConfig();
    resetAppstate();
    // The player record is global, so one left by an earlier test is dropped here.
    user::info = nullptr;
    engine::resources::setRoot(testsupport::assetsDir());
    harness.runtime().install(std::make_unique<engine::system::Device>(
        std::move(profile), testsupport::freshDir("device")));
}

double centreX(const engine::display::Object& object) {
    auto b = object.contentBounds();
    return (b.xMin + b.xMax) / 2;
}

double centreY(const engine::display::Object& object) {
    auto b = object.contentBounds();
    return (b.yMin + b.yMax) / 2;
}

}  // namespace generalutils_test
