// The loading chain: its steps and statuses against the development server, its end, and its
// failures (no account, no reply with "Retry", a content server in trouble).
#include "screens/splash.hpp"

#include <gtest/gtest.h>

#include "chat.hpp"
#include "engine/system.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using testsupport::ScreenFixture;

std::string onShow() {
    return globalRegistry.current_page_name;
}

class SplashChain : public ::testing::Test, public ScreenFixture {
  protected:
    SplashChain() : ScreenFixture({.devServer = true}) {
        screens_test::useAppScreens(*this);
        // The device the development server's players signed up from.
        device_id = "drossmoor-dev-device";
    }
    // The recorder is registered after the app's screens and takes the place of the splash page.
    // It notes the status and then calls the real page, so the chain runs unchanged.
    void SetUp() override {
        // Each status the chain shows, in order.
        GamePages::registerPage("splash", [this](const PageParams& params) {
            const json& status = field(*params, "status");
            // A visit without a status is noted as "(none)"; the first visit of a plain start is
            // such a one.
            statuses.push_back(status.is_string() ? status.get<std::string>() : "(none)");
            return GamePages::splash(params);
        });
    }
    // Leaves the account in the database alone: with user::info cleared, the chain has to find the
    // row and fetch the player, as after a launch.
    void storeAccount(const std::string& name) {
        user::info = {{"id", 1}, {"user_name", name}};
        user::storeUserInDB();
        user::info = nullptr;
    }
    bool reachesPage(const std::string& page) {
        // Both conditions must hold in the same round, so a page that is open while modal mode is
        // still on does not count as reached.
        return runUntil([&] { return onShow() == page && !globalRegistry.modal_mode; });
    }
    std::vector<std::string> statuses;
};

// Without a stored row the first visit leads straight to sign-up, which is why one status is noted
// and the server sees nothing.
TEST_F(SplashChain, ANewDeviceGoesToSignUpWithoutAnyRequest) {
    GamePages::ChangePage("splash");
    EXPECT_EQ(onShow(), "new_user");
    EXPECT_TRUE(control("/_control/requests").empty());
    EXPECT_FALSE(Chat::is_initialized());
    EXPECT_EQ(statuses, std::vector<std::string>{"(none)"});
}

TEST_F(SplashChain, AKnownDeviceRunsTheFiveVisitsAndEndsOnHome) {
    storeAccount("mira");
    GamePages::ChangePage("splash");
    ASSERT_TRUE(reachesPage("home"));
    // Each visit does one step and opens the splash again with the next status: fetch the player,
    // fetch the content, store it, update the images, finish.
    const std::vector<std::string> expected = {"(none)", "Loading Content", "Storing Content",
                                               "Updating images", "Unlocking gates"};
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(user::info["user_name"], "mira");
    EXPECT_TRUE(GameContent::info.is_object());
    // These two flags let a later run of the chain skip the storing and the images; the reset
    // below relies on them.
    EXPECT_TRUE(globalRegistry.content_stored);
    EXPECT_TRUE(globalRegistry.images_updated);
    // The registry keeps a weak reference, so an empty lock() means that nothing holds the picture
    // any more.
    EXPECT_FALSE(globalRegistry.splash_group.lock()) << "the loading picture is gone";
    EXPECT_NE(harness().findText("Currently Equipped"), nullptr);
    EXPECT_TRUE(Chat::is_initialized());
    EXPECT_FALSE(Chat::is_hidden()) << "the chat overlay starts with home";

    // A client reset fetches the player again but neither fetches nor stores the content again.
    statuses.clear();
    user::info = nullptr;
    // The chat is hidden first, so that finding it on show later proves a new start and not a
    // leftover from the first run.
    Chat::hide();
    user::clientReset();
    ASSERT_TRUE(reachesPage("home"));
    EXPECT_FALSE(Chat::is_hidden()) << "and again after a client reset";
    // After the player is fetched, the second visit still carries "Loading Content", but content
    // and flags are in place and it finishes at once. The counts below confirm it: one content
    // fetch in all, two player fetches.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Jumping", "Loading Content"}));
    EXPECT_EQ(received("api/get_content"), 1);
    EXPECT_EQ(received("api/get_user"), 2);
}

TEST_F(SplashChain, APlayerFetchWithoutReplyOffersRetryWhichGoesOnToHome) {
    storeAccount("mira");
    // Only the first fetch is dropped. The server counts dropped requests too, so the successful
    // retry brings the total to 2.
    control("/_control/fault?action=api/get_user&kind=drop&count=1");
    GamePages::ChangePage("splash");
    ASSERT_TRUE(runUntil([&] { return harness().findText("Retry") != nullptr; }));
    EXPECT_NE(harness().findText("Connection Troubles"), nullptr);
    EXPECT_EQ(onShow(), "splash");
    harness().tap(harness().findText("Retry"));
    ASSERT_TRUE(reachesPage("home"));
    EXPECT_EQ(received("api/get_user"), 2);
}

// The device's id was lost and made anew: the account stays, and the log-in signs the new id in.
TEST_F(SplashChain, AnAccountOnAnIdTheServerNeverSawStaysForTheLogIn) {
    storeAccount("mira");
    device_id = "a-device-the-server-never-saw";
    GamePages::ChangePage("splash");
    // Sign-up alone is not enough here: modal mode shows that the log-in dialog has opened on it,
    // and its name field is checked below.
    ASSERT_TRUE(runUntil([&] { return onShow() == "new_user" && globalRegistry.modal_mode; }));
    // The local row must survive, as it is what ties this device to the account until the player
    // logs in.
    EXPECT_EQ(user::getDBUser()["id"], 1);
    EXPECT_NE(GameUtils::FormInput("username_login"), nullptr);
    EXPECT_EQ(received("api/get_content"), 0);
}

TEST_F(SplashChain, AFailingContentServerIsAskedAgainAfterAGrowingWait) {
    storeAccount("mira");
    // Two attempts fail and the third succeeds, so the test passes through two waits of different
    // length.
    control("/_control/fault?action=api/get_content&kind=error&error=down&count=2");
    GamePages::ChangePage("splash");
    // The third status shows that the failed reply has been handled, not merely that the request
    // arrived. The wait starts with that visit, so engine time must not be advanced earlier.
    ASSERT_TRUE(runUntil([&] { return received("api/get_content") == 1 && statuses.size() >= 3; }));
    EXPECT_EQ(statuses.back(), "Storing Content");
    EXPECT_TRUE(globalRegistry.splash_group.lock()) << "the loading picture stays";
    // Engine time alone: the next attempt waits 2 s, the one after 4 s.
    harness().advance(1900);
    // At 1900 ms the request must not have gone out; 200 ms more pass the 2000 ms mark. The second
    // wait is bracketed the same way, by 3800 and 4100 ms around 4000.
    EXPECT_EQ(received("api/get_content"), 1);
    harness().advance(200);
    ASSERT_TRUE(runUntil([&] { return received("api/get_content") == 2 && statuses.size() >= 4; }));
    harness().advance(3800);
    EXPECT_EQ(received("api/get_content"), 2);
    harness().advance(300);
    ASSERT_TRUE(reachesPage("home"));
    EXPECT_EQ(received("api/get_content"), 3);
}

TEST(ContentRetryDelay, StartsAtTwoSecondsAndDoublesUpToThirty) {
    struct Case {
        int failures;
        double ms;
    };
    // From the first failure the wait is 2000 ms doubled per further failure: the fourth gives
    // 16000, and the fifth would give 32000 but is held at 30000. The 40 shows that the limit also
    // holds where doubling would outgrow an int.
    const Case cases[] = {{0, 0}, {1, 2000}, {2, 4000}, {4, 16000}, {5, 30000}, {40, 30000}};
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::ContentRetryDelayMs(c.failures), c.ms) << c.failures;
    }
}

TEST(LoadingTarget, AnEmptyNameEndsOnSignUpAndAMissingNameOnHome) {
    ScreenFixture screens;
    struct Case {
        json record;
        const char* target;
    };
    // A name that is present but empty means an account that has not finished signing up; a record
    // lacking the field is not taken for one. No record at all also leads to sign-up.
    const Case cases[] = {
        {nullptr, "new_user"},
        {{{"id", 1}, {"user_name", ""}}, "new_user"},
        {{{"id", 1}}, "home"},
        {{{"id", 1}, {"user_name", "mira"}}, "home"},
    };
    for (const auto& c : cases) {
        user::info = c.record;
        EXPECT_EQ(GamePages::LoadingTarget(), c.target) << c.record;
    }
}

// The state is built up step by step and not reset in between, so the order of the assignments
// matters: each one makes the previous step's test fail and lets the next step through.
TEST(LoadingStep, EachVisitRunsTheFirstStepWhoseTestHolds) {
    ScreenFixture screens;
    user::info = {{"id", 1}, {"user_name", "mira"}};
    GameContent::info = nullptr;
    EXPECT_EQ(GamePages::ChooseLoadingStep(), GamePages::LoadingStep::Content);
    GameContent::info = json::object();
    EXPECT_EQ(GamePages::ChooseLoadingStep(), GamePages::LoadingStep::Store);
    globalRegistry.content_stored = true;
    EXPECT_EQ(GamePages::ChooseLoadingStep(), GamePages::LoadingStep::Images);
    globalRegistry.images_updated = true;
    EXPECT_EQ(GamePages::ChooseLoadingStep(), GamePages::LoadingStep::Finish);
    // A record without its id is fetched again; without a local row the device signs up.
    user::info = {{"user_name", "mira"}};
    // The missing id is tested ahead of the rest: content and both flags are still set from above,
    // yet the chain does not finish.
    EXPECT_EQ(GamePages::ChooseLoadingStep(), GamePages::LoadingStep::SignUp);
    // GameContent::info is global and outlives the fixture, so it is cleared by hand for the tests
    // that follow.
    GameContent::info = nullptr;
}

TEST(SplashPage, AnEmptyNameAtTheEndOpensSignUpAndTheBackStackKeepsTheSplash) {
    ScreenFixture screens;
    screens_test::useAppScreens(screens);
    user::info = {{"id", 1}, {"user_name", ""}};
    // With content and both flags in place the splash goes directly to its last step, so no server
    // is needed.
    GameContent::info = json::object();
    globalRegistry.content_stored = globalRegistry.images_updated = true;
    GamePages::ChangePage("splash", std::make_shared<json>(json{{"status", "Loading Trinkle"}}));
    EXPECT_EQ(onShow(), "new_user");
    user::info["user_name"] = "wren";
    GamePages::ChangePage("splash", std::make_shared<json>(json{{"status", "Loading Trinkle"}}));
    EXPECT_EQ(onShow(), "home");
    // The check guards the index below: with fewer than two entries, size() - 2 would wrap round
    // to a huge unsigned number.
    ASSERT_GE(globalRegistry.backtrack_registry.size(), 2u);
    // The last entry is home, so the one before it must be the splash that led there.
    EXPECT_EQ(
        globalRegistry.backtrack_registry[globalRegistry.backtrack_registry.size() - 2].page_name,
        "splash");
    GameContent::info = nullptr;
}

TEST(SplashPage, TheLayoutFollowsALandscapeDeviceBeforeHomeOpens) {
    struct Case {
        const char* orientation;
        bool synced;
    };
    const Case cases[] = {{"portrait", false}, {"landscapeLeft", true}, {"landscapeRight", true}};
    for (const auto& c : cases) {
        // A new fixture in each round keeps the orientation and layout of one case from reaching
        // the next.
        ScreenFixture screens;
        screens_test::useAppScreens(screens);
        engine::system::current().changeOrientation(c.orientation);
        user::info = {{"id", 1}, {"user_name", "mira"}};
        GameContent::info = json::object();
        globalRegistry.content_stored = globalRegistry.images_updated = true;
        // This home page replaces the app's. Its check runs while the page is being built, which
        // proves that the layout was adapted before home opened; the check after ChangePage alone
        // could not show that order.
        GamePages::registerPage("home", [](const PageParams&) {
            // What the home page finds already adapted.
            EXPECT_EQ(game_config.contains("orientation_stash"),
                      engine::system::current().orientation() != "portrait");
            return GamePages::PageGroup{.group = engine::display::newGroup()};
        });
        GamePages::ChangePage("splash");
        EXPECT_EQ(onShow(), "home") << c.orientation;
        // Stashed values are expected for both landscape directions and must be absent in
        // portrait, where nothing had to be adapted.
        EXPECT_EQ(game_config.contains("orientation_stash"), c.synced) << c.orientation;
        GameContent::info = nullptr;
    }
}

}  // namespace
