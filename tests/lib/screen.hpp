#pragma once

#include <memory>

#include "engine/system.hpp"
#include "engine/testing/harness.hpp"

namespace generalutils_test {

// A headless game area of the given size on a device of the given profile, with the app's
// configuration and art, and no player record.
struct Screen {
    explicit Screen(double width = 320, double height = 480,
                    engine::system::DeviceProfile profile = engine::system::defaultProfile());
    engine::testing::Harness harness;
};

// The middle of an object's bounds on the screen.
double centreX(const engine::display::Object& object);
double centreY(const engine::display::Object& object);

}  // namespace generalutils_test
