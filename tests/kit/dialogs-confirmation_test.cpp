/*
 * Exercises the confirmation dialog on a simulated screen, and the lookup of form texts by key on
 * a bare harness. The dialog tests open a modal, tap or measure it through the display tree, and
 * read the global registry to see whether it is still open. The form test registers a field and a
 * label by hand, then takes them off the display to see the lookups answer nothing.
 */
#include "kit/dialogs.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/display.hpp"
#include "engine/testing/harness.hpp"
#include "engine/text_input.hpp"
#include "kit/lib-game-utils.hpp"
#include "main.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

class ConfirmationDialog : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    int confirmed = 0;
    // Counts its calls in the fixture; each test gets a new fixture, so the count starts at 0.
    TapAction confirm = [this](const engine::display::TouchEvent&) { ++confirmed; };
};

TEST_F(ConfirmationDialog, HasACloseButtonUnlessAskedNotTo) {
    struct Case {
        bool close;
        bool closeButton;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        GameUtils::ShowConfirmationModal("Are you sure?", "Really?", "Yes", confirm,
                                         {.close = c.close});
        harness().advance(20);
        EXPECT_EQ(imageAtAnyAlpha("images/menu_pages/menu_popup_close.png") != nullptr,
                  c.closeButton)
            << c.close;
        EXPECT_TRUE(globalRegistry.modal_mode);
        // The modal goes before the next round, or the close button of the first case would still
        // be found in the second.
        GameUtils::KillModal();
    }
}

TEST_F(ConfirmationDialog, ASingleTapConfirmsOnceAndTheDialogStaysOpen) {
    GameUtils::ShowConfirmationModal("Are you sure?", "Really?", "Yes", confirm);
    auto button = harness().findText("Yes");
    ASSERT_NE(button, nullptr);
    harness().tap(button);
    // No time is advanced between the taps, so the second arrives while the first still counts.
    harness().tap(button);  // the second tap of a double tap
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_NE(harness().findText("Really?"), nullptr);
}

TEST_F(ConfirmationDialog, ALongTextGrowsThePanel) {
    std::string text;
    // Forty copies of 14 characters make 560, far more than "Short" needs.
    for (int i = 0; i < 40; ++i) {
        text += "a long reason ";
    }
    auto small = GameUtils::ShowConfirmationModal("Title", "Short", "OK", confirm);
    // Child 1 is the panel, behind which lies the overlay. The height is copied out before
    // KillModal takes the dialog down.
    double smallHeight = small->child(1)->contentHeight();
    GameUtils::KillModal();
    auto large = GameUtils::ShowConfirmationModal("Title", text, "OK", confirm);
    double largeHeight = large->child(1)->contentHeight();
    EXPECT_GT(largeHeight, smallHeight);
    // The test still holds the first dialog, so this shows that KillModal removed it from the
    // display.
    EXPECT_FALSE(small->alive());
}

}  // namespace

TEST(DialogForm, ReadsAndWritesByKeyAndAnswersNothingForWhatIsGone) {
    engine::testing::Harness harness;
    // The registry is global, so the test clears it on entry and again on leaving.
    resetGameGlobals();
    EXPECT_EQ(GameUtils::FormText("money"), std::nullopt);
    EXPECT_FALSE(GameUtils::SetFormText("error", "x"));

    auto& form = GameUtils::NewDialogForm();
    auto field = engine::native::newTextField(nullptr, 10, 10, 100, 20);
    field->setText("12");
    form.inputs["money"] = field;
    auto line = engine::display::newText(nullptr, "", 0, 0, engine::display::kSystemFont, 13);
    form.labels["error"] = line;

    // One lookup serves both maps: "money" is found among the inputs and "error" among the labels.
    EXPECT_EQ(GameUtils::FormText("money"), "12");
    EXPECT_TRUE(GameUtils::SetFormText("error", "Not enough gold"));
    EXPECT_EQ(line->text(), "Not enough gold");
    EXPECT_EQ(GameUtils::FormText("error"), "Not enough gold");

    // Both objects are still held here, so the lookups must notice the removal itself, not a
    // pointer that ran out.
    field->removeSelf();
    line->removeSelf();
    EXPECT_EQ(GameUtils::FormText("money"), std::nullopt);
    EXPECT_FALSE(GameUtils::SetFormText("error", "x"));
    EXPECT_EQ(GameUtils::NewDialogForm().inputs.size(), 0u);
    resetGameGlobals();
}
