/*
 * Checks that KillModal removes the modal held in the registry and clears modal_mode, and that it
 * still clears the mode when no live modal is left.
 */
#include "kit/lib-game-utils.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/registry.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;

TEST(KillModal, ClosesTheModalOrOnlyClearsTheMode) {
    Harness h;
    resetGameGlobals();
    auto modal = display::newGroup();
    display::newRect(modal.get(), 0, 0, 10, 10);
    globalRegistry.modal = modal;
    globalRegistry.modal_mode = true;
    GameUtils::KillModal();
    EXPECT_FALSE(modal->alive());
    EXPECT_FALSE(globalRegistry.modal.alive());
    EXPECT_FALSE(globalRegistry.modal_mode);
    // The registry's handle is already dead here, so the flag is all there is to clear.
    globalRegistry.modal_mode = true;
    GameUtils::KillModal();
    EXPECT_FALSE(globalRegistry.modal_mode);
}

}  // namespace
