// A dialog's Submit is held only by the request it sent itself.
#include "kit/dialogs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "models/model-user/social.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

// Opens the messaging dialog while an unrelated request of the player's model is still waiting for
// its reply, and checks that Submit sends the message all the same.
class SubmitHold : public ::testing::Test, public testsupport::ScreenFixture {};

TEST_F(SubmitHold, AQuietRequestUnderWayLeavesTheDialogsSubmitFree) {
    stubPages({"messages"});
    open("messages");
    user::info = testsupport::playerRecord({}, {});
    // The 5000 ms delay keeps this request unanswered while Submit is tapped; with an immediate
    // reply the test would prove nothing.
    network().script(std::string(testsupport::GameClient::kServerUrl) + "api/mark_type_as_read?",
                     {.text = testsupport::signedReply({{"success", 1}}), .delayMs = 5000});
    GameUtils::ShowMessagingModal(2);
    GameUtils::FormInput("message_content")->setText("Lantern for your map?");

    user::markTypeRead("trade", false);
    EXPECT_FALSE(GameUtils::FormHeld());
    auto submit = harness().findText("Submit");
    ASSERT_NE(submit, nullptr);
    harness().tap(submit);
    EXPECT_EQ(sent("api/send_message").size(), 1u);
}

}  // namespace
