// A tap beside a confirmation box: it closes a box with a close button and leaves one without.
#include "kit/dialogs.hpp"

#include <gtest/gtest.h>

#include "engine/display.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

class ConfirmationOverlay : public ::testing::Test, public testsupport::ScreenFixture {};

TEST_F(ConfirmationOverlay, ATapBesideTheBoxClosesItOnlyWhenItHasACloseButton) {
    struct Case {
        bool close;
        bool closedByTapBeside;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.close);
        int confirmed = 0;
        GameUtils::ShowConfirmationModal("Connection Troubles", "Try again", "Retry",
                                         [&](const engine::display::TouchEvent&) { ++confirmed; },
                                         {.close = c.close});
        harness().advance(20);
        harness().tapAt(5, 5);
        harness().advance(20);
        EXPECT_EQ(!globalRegistry.modal_mode, c.closedByTapBeside);
        EXPECT_EQ(harness().findText("Retry") == nullptr, c.closedByTapBeside);
        EXPECT_EQ(confirmed, 0);
        GameUtils::KillModal();
        harness().advance(1000);  // no double tap with the next case's
    }
}

}  // namespace
