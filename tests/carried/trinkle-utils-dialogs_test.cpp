// The zoo game's kit: the alliance prompt and its wait in the queue, the description and
// confirmation modals, the friend search, the zoo settings, the release dialog's message cut and
// the actions on a friend.
#include "carried/lib-trinkle-utils/dialogs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "carried/lib-trinkle-utils/modal.hpp"
#include "carried/scene.hpp"
#include "engine/native_layer.hpp"
#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/zoo-game.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::trinkle_utils::GameUtils;
namespace zoo_kit = carried::trinkle_utils;

const json kRequest = {{"type", "friend_add"}, {"user_name", "tove"}, {"id", 4}};
const std::string kRequestText =
    "tove would like to form an alliance. Will you accept this request?";

// The zoo records each call as a name with its arguments, so the tests read what a dialog sent
// from zoo.calls. The uid set here comes back in the answers to messages.
class TrinkleDialogs : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TrinkleDialogs() { zoo.player["uid"] = 77; }
    ZooGame zoo;

    double boxHeight() const {
        // The box is the modal's second child. A modal must be open, as the locked pointer is used
        // without a check; -1 means that the child is no rectangle.
        auto box = std::dynamic_pointer_cast<display::Rect>(globalRegistry.modal.lock()->child(1));
        return box ? box->height() : -1;
    }
};

TEST_F(TrinkleDialogs, AnAllianceRequestWaitsForTheSplashSceneAndAnOpenModal) {
    carried::scene::state().current_scene = "scene-splash-screen";
    EXPECT_FALSE(kit::PromptMessage(kRequest));
    // A prompt that cannot be shown returns false but is not lost: it is queued with its operation
    // name and with show set.
    ASSERT_EQ(globalRegistry.pendingNotices.size(), 1u);
    EXPECT_EQ(globalRegistry.pendingNotices[0].operation, "Message");
    EXPECT_TRUE(globalRegistry.pendingNotices[0].show);
    // Going through the queue during the splash scene must leave the notice in it. Only the scene
    // change below lets it out.
    kit::ShowPendingNotices();
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 1u);

    carried::scene::state().current_scene = "scene-zoo";
    kit::ShowPendingNotices();
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
    EXPECT_TRUE(harness().findText("Alliance Request"));
    EXPECT_TRUE(showing(kRequestText));
    EXPECT_FALSE(kit::PromptMessage(kRequest));  // over the prompt itself
}

TEST_F(TrinkleDialogs, AcceptAndRejectAnswerAndLeaveThePromptOpenWithoutACloseButton) {
    EXPECT_TRUE(kit::PromptMessage(kRequest));
    EXPECT_FALSE(image("images/core/menu_pages/menu_popup_close.png"));
    harness().tap(harness().findText("Accept"));
    harness().advance(1000);
    // The prompt is still open after Accept, so the second button can be tapped on the same prompt
    // and both answers are recorded in turn.
    harness().tap(harness().findText("Reject"));
    ASSERT_EQ(zoo.calls.size(), 2u);
    EXPECT_EQ(zoo.calls[0].first, "UserUtils.MessageResponse");
    EXPECT_EQ(zoo.calls[0].second,
              (json{{"uid", 77}, {"message", kRequest}, {"answer", "accept"}}));
    EXPECT_EQ(zoo.calls[1].second.at("answer"), "reject");
    EXPECT_TRUE(globalRegistry.modal_mode);
    harness().tapAt(160, 460);  // the overlay
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(TrinkleDialogs, ATextMessageIsAnsweredByItsCloseButton) {
    json message = {{"type", "text"}, {"id", 5}};
    kit::PromptMessage(message);
    tapImage("images/core/menu_pages/menu_popup_close.png");
    ASSERT_EQ(zoo.calls.size(), 1u);
    // A text message answers through GameUtils.MessageResponse, unlike the alliance request, which
    // goes to UserUtils.MessageResponse. Closing it counts as "accept".
    EXPECT_EQ(zoo.calls[0].first, "GameUtils.MessageResponse");
    EXPECT_EQ(zoo.calls[0].second.at("answer"), "accept");
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(TrinkleDialogs, TheMessageCutKeepsWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t bytes;
    };
    const std::string two = "\xC3\xA9";  // é
    // The limit counts bytes, not characters. 149 letters and the two-byte character make 151
    // bytes, and a cut at 150 would split that character, so it goes entirely and 149 remain. With
    // 148 letters it ends exactly at 150 and stays.
    const Case cases[] = {
        {std::string(151, 'a'), 150},
        {std::string(150, 'a'), 150},
        {std::string(149, 'a') + two, 149},
        {std::string(148, 'a') + two + "b", 150},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::CutToBytes(c.text, 150).size(), c.bytes) << c.text.size();
    }

    zoo.animals["3"] = {{"id", 3}, {"item_name", "Lion"}};
    kit::ShowMessageModal("release", 3);
    EXPECT_TRUE(harness().findText("Release 1 Lion"));
    EXPECT_TRUE(harness().findText("into the wild"));
    auto box = ::GameUtils::FormInput("send_message");
    ASSERT_TRUE(box);
    box->setText(std::string(149, 'a') + two);
    // Handing the box the keyboard and taking it away again is what runs the cut; setText alone
    // puts in the full 151 bytes.
    engine::native::layer().setKeyboardFocus(box);
    engine::native::layer().setKeyboardFocus(nullptr);
    EXPECT_EQ(box->text(), std::string(149, 'a'));
    harness().tap(harness().findText("Release"));
    ASSERT_EQ(zoo.calls.size(), 1u);
    EXPECT_EQ(zoo.calls[0].first, "UserUtils.ReleaseAnimal");
    // The call carries the shortened text, so what is sent matches what the box shows.
    EXPECT_EQ(zoo.calls[0].second, (json{{"id", 3}, {"text", std::string(149, 'a')}}));
    EXPECT_FALSE(box->isVisible());
}

TEST_F(TrinkleDialogs, SettingsSendOnlyTheFiguresThatAreNumbers) {
    zoo.player["ticket"] = 12;
    zoo.player["advertising"] = 3;
    kit::ShowHomeSettingsModal();
    EXPECT_EQ(formText("ticket_price"), "12");
    ::GameUtils::FormInput("ticket_price")->setText("abc");
    ::GameUtils::FormInput("advertising_spend")->setText("50");
    harness().tap(harness().findText("Submit"));
    ASSERT_EQ(zoo.calls.size(), 1u);
    // "abc" is no number, so its key is left out altogether rather than sent as zero. "50" arrives
    // as a number, under "advertising" and not under the name of its input field.
    EXPECT_EQ(zoo.calls[0].second, (json{{"advertising", 50}}));
    EXPECT_TRUE(globalRegistry.modal_mode);
}

TEST_F(TrinkleDialogs, ADescriptionTallerThanItsLimitGrowsTheBox) {
    kit::ShowDescriptionModal("Short", "one line");
    // Measured while the short modal is open, because boxHeight() reads whichever modal is
    // current. It has to be closed before the long one is opened.
    double opened = boxHeight();
    kit::KillModal();
    std::string lines;
    for (int i = 0; i < 12; ++i) {
        lines += "a line of words that wraps on its own, ";
    }
    kit::ShowDescriptionModal("Long", lines);
    double grown = boxHeight();
    EXPECT_GT(grown, opened);
    auto modal = globalRegistry.modal.lock();
    // The description is the modal's last child, and the grown box is its height plus 80 units.
    EXPECT_NEAR(grown, modal->child(modal->numChildren() - 1)->contentHeight() + 80, 0.5);
}

TEST_F(TrinkleDialogs, TheSearchStartsFromTheParamsAndHandsTheTypedName) {
    // Set before the modal opens, since the input takes its starting text from here.
    zoo_kit::globals().params = {{"search", "to"}};
    kit::ShowSearchModal();
    EXPECT_EQ(formText("search_friends"), "to");
    harness().tap(harness().findText("Search"));
    ASSERT_EQ(zoo.calls.size(), 1u);
    // The argument is the bare string from the input, not an object around it.
    EXPECT_EQ(zoo.calls[0], (std::pair<std::string, json>{"UserUtils.SearchUsers", "to"}));
    EXPECT_FALSE(::GameUtils::FormInput("search_friends")->isVisible());
}

TEST_F(TrinkleDialogs, FriendActionsCloseBeforeTheyAct) {
    json friendRecord = {{"uid", 31}, {"user_name", "ada"}};
    // Starts as true so that the last check also fails if the page is never built.
    bool modalDuringPage = true;
    // Notes modal_mode at the moment the page is built, which shows that the modal had closed
    // before the page change and not merely by the end.
    stubPage("requests", [&](display::Group&) { modalDuringPage = globalRegistry.modal_mode; });
    struct Case {
        const char* button;
        const char* call;
        json args;
    };
    // "Send Message" hands on the whole friend record, "Remove Alliance" only the uid with an
    // action. "See Requests" has no call to compare, as it leads to a page, which is checked after
    // the loop.
    const Case cases[] = {
        {"Send Message", "GameUtils.PromptMessageSend", friendRecord},
        {"Remove Alliance", "user.modifyFriend", {{"uid", 31}, {"action", "remove"}}},
        {"See Requests", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The calls of the previous button are dropped, so a count of one belongs to this button
        // alone.
        zoo.calls.clear();
        EXPECT_TRUE(kit::PromptFriendActions(friendRecord));
        EXPECT_TRUE(harness().findText("ada"));
        harness().tap(harness().findText(c.button));
        settle();
        EXPECT_FALSE(globalRegistry.modal_mode) << c.button;
        if (c.call) {
            ASSERT_EQ(zoo.calls.size(), 1u) << c.button;
            EXPECT_EQ(zoo.calls[0].first, c.call);
            EXPECT_EQ(zoo.calls[0].second, c.args);
        }
    }
    EXPECT_EQ(visitsOf("requests").size(), 1u);
    EXPECT_FALSE(modalDuringPage);
}

TEST_F(TrinkleDialogs, TheConfirmationHandsItsTapAndStaysOpen) {
    int confirmed = 0;
    kit::ShowConfirmationModal("Sure?", "Really release it?", "Yes",
                               [&](const display::TouchEvent& e) { confirmed += e.numTaps; });
    harness().tap(harness().findText("Yes"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(globalRegistry.modal_mode);
}

}  // namespace
