/*
 * Checks how long a dialog's form counts as held while something submitted from it is under way.
 * Both tests make a form, keep a FormSubmit in scope and take a hold, one through a user action
 * and one directly. The hold belongs to the form it was taken on, so a newer form starts free.
 */
#include <gtest/gtest.h>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/actions.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class FormHold : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FormHold() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
    }
};

TEST_F(FormHold, AnActionSentFromAFormHoldsItUntilItsReplyIsHandled) {
    GameUtils::NewDialogForm();
    network().script(
        std::string(testsupport::GameClient::kServerUrl) + "api/drop?",
        {.text = testsupport::signedReply({{"success", 0}, {"error", "No"}}), .delayMs = 500});
    // Starts true, so a false afterwards proves that the failure callback ran and found the form
    // already free.
    bool heldInReply = true;
    GameUtils::FormSubmit submit;
    user::runAction("api/drop", json::object(),
                    {.onFailure = [&](const json&) { heldInReply = GameUtils::FormHeld(); }});
    EXPECT_TRUE(GameUtils::FormHeld());
    // The reply is due after 500 ms; 600 passes it.
    harness().advance(600);
    EXPECT_FALSE(heldInReply);  // a second submit after a failure sends again
    EXPECT_FALSE(GameUtils::FormHeld());
}

TEST_F(FormHold, AFormMadeWhileAnOlderOneIsHeldStartsFree) {
    GameUtils::NewDialogForm();
    GameUtils::FormSubmit submit;
    auto hold = GameUtils::HoldForm();
    EXPECT_TRUE(GameUtils::FormHeld());
    GameUtils::NewDialogForm();
    EXPECT_FALSE(GameUtils::FormHeld());
    hold.reset();
    // With no form at all there is nothing to hold: HoldForm answers null and FormHeld false.
    globalRegistry.form.reset();
    EXPECT_EQ(GameUtils::HoldForm(), nullptr);
    EXPECT_FALSE(GameUtils::FormHeld());
}

}  // namespace
