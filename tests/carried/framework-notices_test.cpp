// The framework kit's error box, notices and message prompt on the live queue and its replay.
#include "carried/lib/game-utils/notices.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "carried/hooks.hpp"
#include "carried/lib/game-utils/frame.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/match/lib/user.hpp"
#include "carried/scene.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::framework::GameUtils;
namespace match = carried::match::user;

// Opens a page and replaces both answer hooks with recorders, so a test can read which hook was
// called and with what arguments. The player state and the hooks are shared between tests; both
// are cleared at the end, and the hooks must be, since they capture this fixture.
class FrameworkNotices : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FrameworkNotices() {
        match::reset();
        stubPages({"first"});
        open("first");
        for (const char* name : {"UserUtils.MessageResponse", "GameUtils.MessageResponse"}) {
            carried::hooks()[name] = [this, name](const json& args) {
                answers.push_back({{"hook", name}, {"args", args}});
                return json();
            };
        }
    }
    ~FrameworkNotices() override {
        carried::hooks().clear();
        match::reset();
    }

    // The replay of the player model's one-second tick.
    void tick() {
        ::GameUtils::ShowPendingNotices();
        // One frame, enough for what the replay started to take effect.
        harness().advance(20);
    }
    void tapText(const std::string& text) {
        auto object = harness().findText(text);
        // A failed ASSERT leaves only this helper; the test itself goes on.
        ASSERT_TRUE(object) << text;
        harness().tap(object);
        harness().advance(20);
    }
    void closeModal() {
        // The close waits for the next frame, so the slot is free only after the advance.
        kit::KillModal();
        harness().advance(20);
    }
    // The rounded box of an error box or notice: the first rounded rectangle of the modal.
    std::shared_ptr<display::Rect> box() const {
        // With no modal up the loop runs over an empty span and the result is null. The overlay is
        // skipped because its corners are not rounded.
        auto modal = globalRegistry.modal.lock();
        for (const auto& child :
             modal ? modal->children() : std::span<const display::ObjectPtr>{}) {
            if (auto rect = std::dynamic_pointer_cast<display::Rect>(child);
                rect && rect->cornerRadius() > 0) {
                return rect;
            }
        }
        return nullptr;
    }

    json answers = json::array();
};

TEST_F(FrameworkNotices, ANullMessageShowsAndQueuesNothing) {
    EXPECT_EQ(kit::ShowError(nullptr), std::nullopt);
    EXPECT_EQ(kit::ShowNotice(nullptr), std::nullopt);
    // With the slot taken a real message would be queued, so this shows that a null one is dropped
    // before that point.
    kit::InitModal(200, 150);
    EXPECT_EQ(kit::ShowError(nullptr), std::nullopt);
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
}

TEST_F(FrameworkNotices, ErrorsRaisedOverADialogComeUpOnePerTickInOrder) {
    kit::InitModal(200, 150, {.title = "Dialog"});
    // The kit keeps this same record, so values it writes later can be read here.
    auto firstParams = std::make_shared<kit::NoticeOptions>();
    // The result has three states: true for shown, false for queued, empty for nothing to show.
    EXPECT_EQ(kit::ShowError("first", firstParams), false);
    EXPECT_EQ(kit::ShowError("second"), false);
    ASSERT_EQ(globalRegistry.pendingNotices.size(), 2u);
    EXPECT_EQ(firstParams->height, 120) << "the default goes into the caller's record";
    tick();
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 2u) << "the dialog still holds the slot";

    closeModal();
    // With the slot free the replay shows one entry and takes it off the queue; the other stays
    // for a later tick.
    tick();
    EXPECT_TRUE(showing("first"));
    EXPECT_FALSE(showing("second"));
    // Places in the queue count from one, so the first entry is replayed with 1 and not 0.
    EXPECT_EQ(firstParams->pending_id, 1u);
    tick();
    EXPECT_FALSE(showing("second")) << "the first box holds the slot";
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 1u);

    closeModal();
    tick();
    EXPECT_TRUE(showing("second"));
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
}

TEST_F(FrameworkNotices, AnEntryBeingReplayedIsNotQueuedASecondTime) {
    kit::InitModal(200, 150);
    kit::ShowNotice("waiting");
    auto replayed = std::make_shared<kit::NoticeOptions>();
    // Names the entry that is already waiting, so the notice counts as its replay and the queue
    // stays at one.
    replayed->pending_id = 1;
    EXPECT_EQ(kit::ShowNotice("again", replayed), false);
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 1u);
    replayed->pending_id = 5;
    kit::ShowNotice("new", replayed);
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 2u) << "no entry at 5: it is a new one";
}

TEST_F(FrameworkNotices, TheBannerSlidesInFadesAndEndsOnceWhenTapped) {
    int closes = 0;
    auto params = std::make_shared<kit::NoticeOptions>();
    params->fading = true;
    params->onClose = [&] { ++closes; };
    ASSERT_EQ(kit::ShowNotice("Saved", params), true);
    auto banner = globalRegistry.modal.lock();
    // The banner starts above the screen and slides down to 0 within the first 300 ms.
    EXPECT_LT(banner->y(), 0);
    harness().advance(300);
    EXPECT_NEAR(banner->y(), 0, 0.01);
    harness().advance(1100);
    EXPECT_NEAR(banner->alpha(), 1, 0.05) << "at 1400 ms the fade only starts";
    // This brings the total to 1720 ms: the fade began near 1400 and has ended, which also closes
    // the banner and calls onClose.
    harness().advance(320);
    EXPECT_FALSE(banner->alive());
    EXPECT_EQ(closes, 1);

    // The same record is used again, so the counter carries on from 1.
    kit::ShowNotice("Tapped", params);
    banner = globalRegistry.modal.lock();
    harness().advance(500);
    harness().tapAt(160, 110);
    // Runs well past the moment the fade would have ended. Had it not been cancelled, onClose
    // would have been called again and the count would be 3.
    harness().advance(2000);
    EXPECT_FALSE(banner->alive());
    EXPECT_EQ(closes, 2) << "the tap ends it once; the fade was cancelled";
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(FrameworkNotices, ALongMessageGrowsTheErrorBoxDownwards) {
    kit::ShowError("Short");
    auto shortBox = box();
    ASSERT_TRUE(shortBox);
    EXPECT_NEAR(shortBox->height(), 120, 0.01);
    closeModal();
    std::string longText;
    for (int i = 0; i < 20; ++i) {
        // Twenty times 14 characters gives 280, too much for the default height of 120.
        longText += "a long reason ";
    }
    kit::ShowError(longText, std::make_shared<kit::NoticeOptions>(
                                 kit::NoticeOptions{.title = std::string("Oops")}));
    auto longBox = box();
    EXPECT_GT(longBox->height(), 120);
    // The top edge stays at 100, so the extra height all goes to the bottom.
    EXPECT_NEAR(longBox->contentBounds().yMin, 100, 0.01);
}

TEST_F(FrameworkNotices, TheErrorBoxFetchesTheLoadedPlayerQuietlyButNotWhileAFetchRuns) {
    kit::ShowError("No player yet");
    closeModal();
    // Without a loaded player there is nobody to fetch, so the box sends no request.
    EXPECT_TRUE(sent("api/user_info").empty());
    match::state().info = {{"id", 7}, {"uid", 7}};
    // The flag stands for a fetch already under way; the error box must not start a second one
    // beside it.
    globalRegistry.active_fetches["get_user"] = true;
    kit::ShowError("While fetching");
    closeModal();
    EXPECT_TRUE(sent("api/user_info").empty());
    globalRegistry.active_fetches["get_user"] = false;
    kit::ShowError("Now");
    // The player is loaded and the flag is down, so just one request goes out, at the moment the
    // box is shown.
    EXPECT_EQ(sent("api/user_info").size(), 1u);
}

TEST_F(FrameworkNotices, ANewModalClosesTheOneStillInTheSlot) {
    auto dialog = kit::InitModal(200, 150, {.title = "Older"});
    // A dialog does not queue: it closes the one before it and takes the slot at once, unlike the
    // notice below.
    auto newer = kit::InitModal(200, 150, {.title = "Newer"});
    EXPECT_FALSE(dialog->alive());
    kit::ShowNotice("Saved",
                    std::make_shared<kit::NoticeOptions>(kit::NoticeOptions{.fading = true}));
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 1u) << "a notice waits for the dialog";
    closeModal();
    EXPECT_FALSE(newer->alive());
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(FrameworkNotices, AFriendRequestIsAnsweredByItsButtonsAndTheOverlayClosesItSilently) {
    json request = {{"type", "friend_add"}, {"user_name", "Tomas"}};
    match::state().info = {{"uid", 42}};
    globalRegistry.active_fetches["get_user"] = true;
    ASSERT_TRUE(kit::PromptMessage(request));
    EXPECT_TRUE(showing("Alliance Request"));
    EXPECT_TRUE(showing("Tomas would like to form an alliance. Will you accept this request?"));
    tapText("Reject");
    // The second tap is possible only because the first left the prompt open, hence two answers
    // from one prompt.
    tapText("Accept");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["hook"], "UserUtils.MessageResponse");
    // The hook gets the player's uid, the whole request and the answer, in that order.
    EXPECT_EQ(answers[0]["args"], json({42, request, "reject"}));
    EXPECT_EQ(answers[1]["args"][2], "accept");
    EXPECT_TRUE(globalRegistry.modal_mode) << "the buttons leave the close to the responder";

    // Hits the overlay: the prompt closes and the number of answers stays at two.
    harness().tapAt(160, 460);
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(FrameworkNotices, APromptWaitsOnTheSplashSceneAndComesUpAfterIt) {
    // The splash scene holds prompts back even though no modal is up.
    carried::scene::state().current_scene = "scene-splash-screen";
    json message = {{"type", "text"}};
    EXPECT_FALSE(kit::PromptMessage(message));
    ASSERT_EQ(globalRegistry.pendingNotices.size(), 1u);
    // The operation name tells the replay which kind of entry this is, so it comes back as a
    // prompt.
    EXPECT_EQ(globalRegistry.pendingNotices[0].operation, "Message");
    tick();
    EXPECT_FALSE(globalRegistry.modal_mode);
    // Leaving the splash scene is all that changes between the two ticks, and it is what lets the
    // queued prompt through.
    carried::scene::state().current_scene.reset();
    tick();
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
}

}  // namespace
