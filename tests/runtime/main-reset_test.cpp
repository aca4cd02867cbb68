// The game reset after a whole main road in this process: nothing of the run is left behind.
#include "main.hpp"
#include "runtime/registry.hpp"

#include <gtest/gtest.h>

#include "chat.hpp"
#include "engine/facebook.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "kit/dialogs.hpp"
#include "kit/item-rows.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/tap-tester.hpp"
#include "screens/screens.hpp"
#include "startup.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace facebook = engine::facebook;

class GameReset : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    GameReset() : testsupport::ScreenFixture({.devServer = true}) {}

    // Splash on a new device, sign-up as wren_reset, then home.
    void runTheMainRoad() {
        // The road runs with a filled device_id; were it empty from the start, the check after the
        // reset would prove nothing.
        device_id = "drossmoor-dev-device";
        GamePages::registerScreens();
        GamePages::ChangePage("splash");
        ASSERT_TRUE(runUntil([] { return globalRegistry.current_page_name == "new_user"; }));
        harness().advance(300);
        GameUtils::FormInput("username")->setText("wren_reset");
        tapImage("images/buttons/login_signup_UP.png");
        // The page name alone is not enough: the wait also asks for modal_mode to be off, so the
        // road ends on home with no box over it.
        ASSERT_TRUE(runUntil([] {
            return globalRegistry.current_page_name == "home" && !globalRegistry.modal_mode;
        }));
        harness().advance(300);
    }
};

TEST_F(GameReset, LeavesNothingOfAMainRoadBehind) {
    runTheMainRoad();
    // These two checks prove that the road filled the player record and started the chat. Without
    // them the checks after the reset could pass on state that was never set.
    ASSERT_EQ(user::info["user_name"], "wren_reset");
    ASSERT_TRUE(Chat::is_initialized());

    // Module state the road does not set on its own.
    startup::customEventDispatcher.push_back({"customevents", nullptr});
    GameUtils::rowLinks().isSpecial = [](const nlohmann::json&) { return true; };
    debug_taptester = true;
    ASSERT_TRUE(TapTester::init());
    auto& fb = harness().runtime().install(std::make_unique<facebook::Facebook>(
        facebook::Settings{.token = "tok", .graph = {{"me", {{{"id", "9"}}}}}}));
    // The clock does not move between this call and the reset, so the answer is still under way
    // when the game is reset. The advance of 100 ms further down lets it in.
    FacebookUtils::Action("me");

    std::vector<engine::timer::TimerHandle> timers;
    // cancelAll empties the set and leaves the cancelling to its callback. This callback only
    // collects, so the timers run on and the test keeps handles with which to ask the engine about
    // them later.
    globalRegistry.page_timers.cancelAll([&](const auto& handle) { timers.push_back(handle); });
    std::vector<engine::transition::TransitionHandle> transitions;
    globalRegistry.page_transitions.cancelAll(
        [&](const auto& handle) { transitions.push_back(handle); });
    ASSERT_FALSE(timers.empty()) << "home keeps its countdowns in page timers";
    for (const auto& handle : timers) {
        // Under one shared name each handle replaces the one before. With three timers the set
        // would count a single name, yet the reset has to stop all three, the replaced ones
        // included.
        globalRegistry.page_timers.set("again", handle);
    }
    for (const auto& handle : transitions) {
        globalRegistry.page_transitions.set("again", handle);
    }

    resetGameGlobals();

    EXPECT_EQ(globalRegistry.current_page_name, "");
    EXPECT_EQ(globalRegistry.current_page_params, nullptr);
    EXPECT_TRUE(globalRegistry.backtrack_registry.empty());
    EXPECT_EQ(globalRegistry.page_timers.size(), 0u);
    EXPECT_EQ(globalRegistry.page_transitions.size(), 0u);
    EXPECT_TRUE(globalRegistry.registeredPageVariables.values.empty());
    EXPECT_TRUE(globalRegistry.display_items.empty());
    EXPECT_TRUE(globalRegistry.active_fetches.empty());
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(globalRegistry.form.has_value());
    EXPECT_FALSE(globalRegistry.content_stored);
    EXPECT_FALSE(globalRegistry.images_updated);
    // An empty set shows only that the names are gone, so each collected handle is also looked up
    // in the engine.
    for (const auto& handle : timers) {
        EXPECT_FALSE(engine::timer::isPending(handle)) << "a timer of the page runs on";
    }
    for (const auto& handle : transitions) {
        EXPECT_FALSE(engine::transition::isRunning(handle)) << "a transition of the page runs on";
    }
    EXPECT_TRUE(user::info.is_null());
    EXPECT_TRUE(GameContent::info.is_null());
    EXPECT_TRUE(device_id.empty());
    EXPECT_FALSE(Chat::is_initialized());
    EXPECT_TRUE(startup::customEventDispatcher.empty());
    EXPECT_FALSE(GameUtils::rowLinks().isSpecial);
    EXPECT_FALSE(debug_taptester);
    EXPECT_FALSE(TapTester::init()) << "the tester would still count as started";

    // The log-in answer arrives after the reset: no sequence is left to ask for the profile.
    harness().advance(100);
    for (const auto& call : fb.calls()) {
        EXPECT_NE(call.what, "request") << call.path;
    }

    // No builder is left: a change to a page of the road fails and shows no page.
    GamePages::ChangePage("home");
    // A reset leaves an empty page on show, so a null lock here is the result of the failed change
    // that came after it.
    EXPECT_FALSE(globalRegistry.current_page.lock());
}

}  // namespace
