// A modal opened while a dialog holds the slot waits for it: the dialog stays open with its text
// as typed, and the waiting modal comes up once the dialog has closed.
#include "kit/lib-game-utils.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/dialogs.hpp"
#include "kit/purchase-prompt.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Compared both with the form's field and with the msg that is sent, so text lost while another
// modal waits fails the test.
constexpr const char* kTyped = "Meet me at the old well";

class WaitingModals : public testsupport::ScreenFixture, public ::testing::Test {
  protected:
    // The pages are stubbed before the first open. The page change test goes on to home, so that
    // one is stubbed as well.
    WaitingModals() {
        stubPages({"opponent_detail", "home"});
        open("opponent_detail");
    }

    // The message dialog on the page with a half-written message in it.
    void startMessage() {
        GameUtils::ShowMessagingModal(7);
        // A failed ASSERT_NE returns from this helper alone: the failure is recorded, but the
        // calling test goes on.
        auto box = GameUtils::FormInput("message_content");
        ASSERT_NE(box, nullptr);
        box->setText(kTyped);
    }
};

// One way to bring up a modal while the message dialog is open. The title is the text that
// showing() looks for to tell whether that modal is on the screen.
struct Opener {
    const char* name;
    std::function<void(testsupport::ScreenFixture&)> open;
    const char* title;
};

const Opener openers[] = {
    {"ConnectionTroublesOfAShownFetch",
     [](testsupport::ScreenFixture& f) {
         f.answerNothing("api/get_user");
         // This modal comes from a request that gets no answer, not from a direct call, so the
         // clock is moved on before the opener returns.
         user::getUser(device_id, nullptr, true);
         f.harness().advance(100);
     },
     "Connection Troubles"},
    {"PurchasePrompt", [](testsupport::ScreenFixture&) { GameUtils::ShowPurchasesPrompt(); },
     "Get More Cash"},
};

TEST_F(WaitingModals, AModalOpenedOverADialogWaitsUntilTheDialogIsDone) {
    const json player = {
        {"user", {{"id", 1}}}, {"user_data", {{"id", 1}}}, {"unread_messages", json::array()}};
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        // The first round ends with its modal still up; opening the page again gives the next
        // round a fresh start.
        open("opponent_detail");
        startMessage();
        o.open(*this);
        EXPECT_FALSE(showing(o.title)) << "it waits behind the dialog";
        EXPECT_EQ(GameUtils::FormText("message_content"), kTyped);
        // The reply is set before the tap because the tap sends the request. Checking the last
        // sent msg in both submits proves that a refusal leaves the text in place.
        auto submit = [this](const json& reply) {
            answer("api/send_message", reply);
            auto button = harness().findText("Submit");
            ASSERT_NE(button, nullptr) << "the dialog is still open";
            harness().tap(button);
            harness().advance(100);
            EXPECT_EQ(sent("api/send_message").back().at("msg"), kTyped);
        };
        // The refusal has to come first: it leaves the dialog open, and the second submit needs
        // its button.
        submit({{"success", 0}, {"error", "Slow down"}});
        EXPECT_TRUE(showing("Slow down")) << "the failure goes to the dialog's own error line";
        EXPECT_FALSE(showing(o.title));
        submit({{"success", 1}, {"data", player}});
        EXPECT_FALSE(showing("Slow down")) << "the success closes the dialog";
        EXPECT_TRUE(showing(o.title));
        // The mode stays set although the dialog has closed, because the waiting modal now holds
        // the slot.
        EXPECT_TRUE(globalRegistry.modal_mode);
    }
}

TEST_F(WaitingModals, AWaitingDialogKeepsItsOwnFormApart) {
    startMessage();
    GameUtils::ShowSearchModal();
    EXPECT_FALSE(showing("Find User"));
    EXPECT_EQ(GameUtils::FormText("message_content"), kTyped);
    // A waiting dialog's field can't be looked up yet. KillModal then turns both lookups round:
    // the search field is found and the message field is gone.
    EXPECT_EQ(GameUtils::FormInput("search_friends"), nullptr);
    GameUtils::KillModal();
    EXPECT_TRUE(showing("Find User"));
    EXPECT_NE(GameUtils::FormInput("search_friends"), nullptr);
    EXPECT_EQ(GameUtils::FormInput("message_content"), nullptr);
}

TEST_F(WaitingModals, AnErrorBoxAlsoKeepsTheSlotWhileANoticeGivesWay) {
    GameUtils::ShowError("Not enough energy");
    GameUtils::ShowConfirmationModal("Are you sure?", "Drop it?", "Yes", nullptr);
    EXPECT_TRUE(showing("Not enough energy"));
    EXPECT_FALSE(showing("Drop it?"));
    GameUtils::KillModal();
    EXPECT_TRUE(showing("Drop it?"));
    // Closes the confirmation so that the notice starts with an empty slot.
    GameUtils::KillModal();
    GameUtils::ShowNotice("Gold sent");
    GameUtils::ShowConfirmationModal("Are you sure?", "Drop it?", "Yes", nullptr);
    EXPECT_FALSE(showing("Gold sent"));
    EXPECT_TRUE(showing("Drop it?"));
}

TEST_F(WaitingModals, APageChangeClosesTheDialogAndTheModalsWaitingForIt) {
    startMessage();
    GameUtils::ShowConfirmationModal("Are you sure?", "Drop it?", "Yes", nullptr);
    open("home");
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(showing("Drop it?"));
    // With a modal still waiting, this call would bring it up, so it proves that the page change
    // dropped the waiting ones too.
    GameUtils::KillModal();
    harness().advance(100);
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(showing("Drop it?"));
}

}  // namespace
