#include "carried/reset-globals.hpp"

#include <gtest/gtest.h>

#include "carried/lib-utils/display.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/scene.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

// A splash scene left on show would hold back every notice of the next test.
TEST(CarriedGlobals, ANewFixtureStartsWithoutTheStateTheLastOneLeft) {
    {
        testsupport::ScreenFixture first;
        carried::scene::state().current_scene = "scene-splash-screen";
        carried::lib_utils::displayState().layers["fx"].emplace_back();
        carried::framework::GameUtils::modalState().subForm.emplace();
    }
    testsupport::ScreenFixture second;
    EXPECT_FALSE(carried::scene::state().current_scene);
    EXPECT_TRUE(carried::lib_utils::displayState().layers.empty());
    EXPECT_FALSE(carried::framework::GameUtils::modalState().subForm);
}

}  // namespace
