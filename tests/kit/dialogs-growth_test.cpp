// The text dialogs' panel grows with a text taller than 60: the confirmation, the trinkle
// sorting and both searches follow one rule, and grow further to hold their button.
#include "kit/dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

class DialogGrowth : public ::testing::Test, public testsupport::ScreenFixture {};

TEST_F(DialogGrowth, ATallTextGrowsThePanelToTheTextTheTitleAnd30) {
    struct Case {
        const char* name;
        std::function<void()> open;
        double height;  // the panel's own height on a 320 by 480 screen
    };
    const Case cases[] = {
        {"confirmation",
         [] { GameUtils::ShowConfirmationModal("Sure?", "Really do it?", "Yes", {}); }, 480 / 2.8},
        {"sorting", [] { GameUtils::ShowTrinkleSortingModal(); }, 480 / 1.5},
        {"user search", [] { GameUtils::ShowSearchModal(); }, 220},
        {"for-sale search", [] { GameUtils::ShowTrinkleForSaleSearchModal(); }, 480 / 2.8},
    };
    // The scale multiplier makes the short texts of these dialogs tall.
    for (double multiplier : {1.0, 3.0, 8.0}) {
        overall_config["scale_multiplier"] = multiplier;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " x" << multiplier);
            c.open();
            auto modal = globalRegistry.modal.lock();
            ASSERT_NE(modal, nullptr);
            // The overlay, the panel, the title, the close button, then the text.
            double text = modal->child(4)->contentHeight();
            double grown = text + modal->child(2)->contentHeight() + 30;
            double expected = text > 60 ? std::max(c.height, grown) : c.height;
            // Taller still where the grown panel would leave its button no room under the text.
            if (multiplier == 1.0) {
                EXPECT_NEAR(modal->child(1)->contentHeight(), expected, 0.01);
            } else {
                EXPECT_GE(modal->child(1)->contentHeight(), expected - 0.01);
            }
            if (multiplier == 8.0) {
                EXPECT_GT(grown, c.height) << "the case shows the growth";
            }
            GameUtils::KillModal();
        }
    }
}

}  // namespace
