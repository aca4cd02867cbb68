/*
 * Checks how the drawing method is chosen from an environment variable and a setting. Both are
 * given as text, and the result is one of three choices.
 */
#include "engine/sdl/drawing.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using engine::sdl::chooseDrawing;
using engine::sdl::Drawing;

// SDL_RENDER_DRIVER overrides the setting; the setting names the drawing; anything else leaves
// the choice to the machine.
TEST(Drawing, TheDriverAskedForThenTheSettingChooseHowTheWindowIsDrawn) {
    struct Case {
        const char* driver;
        const char* setting;
        Drawing drawing;
    } cases[] = {
        {nullptr, "auto", Drawing::Auto},
        {nullptr, "", Drawing::Auto},
        {nullptr, "software", Drawing::Software},
        {nullptr, "Accelerated", Drawing::Accelerated},
        {nullptr, "vulkan please", Drawing::Auto},
        {"software", "accelerated", Drawing::Software},
        {"opengl", "software", Drawing::Accelerated},
        {"", "software", Drawing::Software},
    };
    for (const Case& c : cases) {
        // A null driver means the variable is not set at all, which is a different case from an
        // empty one; both must leave the choice to the setting.
        if (c.driver != nullptr) {
            setenv("SDL_RENDER_DRIVER", c.driver, 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
        EXPECT_EQ(chooseDrawing(c.setting), c.drawing)
            << (c.driver ? c.driver : "(no driver)") << " / " << c.setting;
    }
    // The environment belongs to the whole process, so the last row's value would otherwise reach
    // later tests.
    unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
