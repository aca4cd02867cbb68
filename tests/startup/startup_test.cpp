/*
 * Starts the app against a hand-driven clock and a scripted network, then raises events or
 * advances the clock and looks at the outcome. The fixture's start() installs the services and
 * registers the page stubs before it calls startup::start, because the splash page is built during
 * that call. Much of the outcome is read from process-wide globals such as globalRegistry,
 * user::info and game_config. Start-up therefore has to be reset between runs, both after each
 * test and inside the tests that start the app several times.
 */
#include "startup.hpp"

#include <gtest/gtest.h>

#include "ads/admediator_sdk.hpp"
#include "engine/ads.hpp"
#include "engine/alert.hpp"
#include "engine/files.hpp"
#include "engine/push.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/scripted_network.hpp"
#include "main.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace display = engine::display;

// The analytics key "K" is looked up again by the analytics test, so the two must stay the same.
nlohmann::json testSettings() {
    return {{"server_url", "https://api.example.invalid/"},
            {"web_url", "https://www.example.invalid/"},
            {"devserver_host", "127.0.0.1"},
            {"devserver_port", 9601},
            {"api_salt", "0123456789"},
            {"facebook_appid", "1"},
            {"flurry_app_key", "K"}};
}

class StartupTest : public ::testing::Test {
  protected:
    // Can be called several times in one test. Each call installs a new network, so network_ and
    // its recorded requests belong to the latest start only.
    void start(const std::string& profile = "iphone") {
        auto dir = testsupport::freshDir("startup");
        harness_.stage().setContentSize(320, 480);
        harness_.runtime().install(
            std::make_unique<engine::system::Device>(*engine::system::profileNamed(profile), dir));
        harness_.runtime().install(std::make_unique<engine::files::Directories>(dir));
        auto network = std::make_unique<engine::testing::ScriptedNetwork>(harness_.clock());
        network_ = network.get();
        harness_.runtime().install<engine::network::Network>(std::move(network));
        harness_.runtime().install(std::make_unique<engine::push::Push>(""));
        resetGameGlobals();
        // Runs inside startup::start and notes what holds at that moment, since the listener count
        // has already changed by the time start() returns.
        GamePages::registerPage("splash", [this](const PageParams& params) {
            splashStatus_ = params->value("status", "");
            customeventsListenersAtSplash_ = engine::events::listenerCount("customevents");
            return GamePages::PageGroup{display::newGroup()};
        });
        GamePages::registerPage(
            "home", [](const PageParams&) { return GamePages::PageGroup{display::newGroup()}; });
        startup::start({protocol::Settings::fromJson(testSettings()), dir + "/DEV.json"});
    }
    // Also called by hand between the rounds of the orientation test, so it has to work before the
    // first start and twice in a row.
    void TearDown() override {
        startup::reset();
        resetConfig();
    }

    engine::testing::Harness harness_;
    engine::testing::ScriptedNetwork* network_ = nullptr;
    std::string splashStatus_;
    // Starts at a value no test expects, so a splash page that was never built cannot pass for one
    // that saw zero listeners.
    std::size_t customeventsListenersAtSplash_ = 99;
};

TEST_F(StartupTest, OpensSplashWithLoadingTrinkleBeforeTheTickListenerExists) {
    start();
    EXPECT_EQ(globalRegistry.current_page_name, "splash");
    EXPECT_EQ(splashStatus_, "Loading Trinkle");
    // No listener while splash was being built, yet one entry in the dispatcher list after the
    // start: the tick is attached after the page opens.
    EXPECT_EQ(customeventsListenersAtSplash_, 0u);
    ASSERT_EQ(startup::customEventDispatcher.size(), 1u);
    EXPECT_EQ(startup::customEventDispatcher[0].name, "customevents");
    EXPECT_FALSE(device_id.empty());
}

TEST_F(StartupTest, TheTickDispatchesEverySecondAndSurvivesAThrowingListener) {
    start();
    int ticks = 0;
    // Added before the counting listener, so the count shows that a throw stops neither the other
    // listener nor the following ticks. Three seconds give exactly three.
    engine::events::addEventListener("customevents", [](const engine::events::Event&) {
        throw std::runtime_error("listener failed");
    });
    engine::events::addEventListener("customevents",
                                     [&](const engine::events::Event&) { ++ticks; });
    harness_.advance(3000);
    EXPECT_EQ(ticks, 3);
}

TEST_F(StartupTest, PushTokenIsKeptAndARemoteNotificationShowsOneAlert) {
    start();
    engine::push::current()->raiseRegistration("tok-123");
    // The clock has to move before the result is read, which gives the raised event time to be
    // delivered.
    harness_.advance(20);
    EXPECT_EQ(notification_token, "tok-123");
    engine::push::current()->raiseRemote("You have mail");
    harness_.advance(20);
    auto alerts = engine::native::openAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(harness_.findText("You have mail"), nullptr);
    EXPECT_NE(harness_.findText("OK"), nullptr);
}

TEST_F(StartupTest, UidInfoKeepsTheNativeIdentifiers) {
    start();
    engine::events::dispatchEvent({{"name", "uid_info"}, {"mac_address", "aa:bb"}, {"udid", "U1"}});
    EXPECT_EQ(j_mac_address, "aa:bb");
    EXPECT_EQ(j_udid, "U1");
    // The same event without the fields clears the identifiers, so an absent udid becomes an empty
    // optional and does not keep "U1".
    engine::events::dispatchEvent({{"name", "uid_info"}});
    EXPECT_FALSE(j_udid.has_value());
}

// Each row turns a freshly started device with a dialog open. An iPhone turned to landscape closes
// the dialog but keeps its width of 320 and its page. An iPad turned to landscape also reloads the
// page and becomes 480 wide, and repeating the same turn adds no second reload. Face up and face
// down change nothing.
TEST_F(StartupTest, OrientationEvents) {
    struct Case {
        const char* profile;
        std::vector<const char*> turns;
        int reloads;
        double width;
        bool modalClosed;
    };
    const Case cases[] = {
        {"iphone", {"faceUp"}, 0, 320, false},
        {"iphone", {"landscapeLeft"}, 0, 320, true},
        {"ipad", {"portrait"}, 1, 320, true},
        {"ipad", {"landscapeLeft"}, 1, 480, true},
        {"ipad", {"landscapeLeft", "landscapeLeft"}, 1, 480, true},
        {"ipad", {"faceDown"}, 0, 320, false},
    };
    for (const auto& c : cases) {
        TearDown();
        start(c.profile);
        int reloads = 0;
        // Registered after the start, so the splash page opened by start-up is not counted as a
        // reload.
        GamePages::registerPage("splash", [&](const PageParams&) {
            ++reloads;
            return GamePages::PageGroup{display::newGroup()};
        });
        // Kept in a local as well, so that alive() can still be asked after the dialog has been
        // closed.
        auto modal = display::newGroup();
        globalRegistry.modal = modal;
        globalRegistry.modal_mode = true;
        for (const char* turn : c.turns) {
            engine::system::current().changeOrientation(turn);
            // Time passes after every turn, so a repeated turn arrives when the first has been
            // dealt with.
            harness_.advance(300);
        }
        EXPECT_EQ(reloads, c.reloads) << c.profile << " " << c.turns.back();
        EXPECT_EQ(harness_.stage().contentWidth(), c.width) << c.profile << " " << c.turns.back();
        EXPECT_EQ(!modal->alive(), c.modalClosed) << c.profile << " " << c.turns.back();
    }
}

TEST_F(StartupTest, FirstIpadPortraitEventDoesNotReLayOutTheConfiguration) {
    start("ipad");
    engine::system::current().changeOrientation("portrait");
    harness_.advance(300);
    // The first event only marks the orientation as initialised. The stash appears with the later
    // turn to landscape, when the configuration is really laid out anew.
    EXPECT_FALSE(game_config.contains("orientation_stash"));
    EXPECT_TRUE(globalRegistry.orientation_init);
    engine::system::current().changeOrientation("landscapeRight");
    harness_.advance(300);
    EXPECT_TRUE(game_config.contains("orientation_stash"));
}

TEST_F(StartupTest, TheTickRunsThePlayerTimer) {
    start();
    // One is taken off per second: 5 - 3 = 2 after three ticks.
    user::info = {{"data", {{"energy_nexttick", 5}}}};
    harness_.advance(3000);
    EXPECT_EQ(user::info["data"]["energy_nexttick"], 2);
}

TEST_F(StartupTest, ResumeRefetchesThePlayerUnlessAFetchRuns) {
    start();
    auto fetches = [&] {
        int n = 0;
        for (const auto& url : network_->urls()) {
            n += url.find("/api/get_user?") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    const nlohmann::json resume = {{"name", "system"}, {"type", "applicationResume"}};
    engine::events::dispatchEvent(resume);
    // The clock has not moved since the first resume, so its fetch is still running and this one
    // must not send another request.
    engine::events::dispatchEvent(resume);
    EXPECT_EQ(fetches(), 1);
    // Nothing answers here: the shown fetch asks to retry.
    harness_.advance(100);
    EXPECT_NE(harness_.findText("Connection Troubles"), nullptr);
    // A failed fetch must leave the active list too, or it would still count as running at the
    // next resume.
    EXPECT_FALSE(globalRegistry.active_fetches.contains("get_user"));
}

}  // namespace

namespace {

TEST_F(StartupTest, TheMediationAsksForItsConfigurationAndAnalyticsStartsOffAndroid) {
    struct Case {
        const char* profile;
        // The value expected in the device parameter of the configuration request.
        const char* device;
        bool analytics;
    };
    const Case cases[] = {
        {"iphone", "iphone", true}, {"ipad", "ipad", true}, {"android", "android", false}};
    for (const Case& c : cases) {
        start(c.profile);
        bool asked = false;
        for (const auto& request : network_->requests()) {
            // Once a matching request is found the flag stays true, whatever requests follow. Both
            // parts must be in the same address.
            asked =
                asked || (request.url.find("api/adconfig?") != std::string::npos &&
                          request.url.find(std::string("device=") + c.device) != std::string::npos);
        }
        EXPECT_TRUE(asked) << c.profile;
        EXPECT_EQ(engine::ads::analytics().startedWithKey("K"), c.analytics) << c.profile;
        EXPECT_EQ(myflurry != nullptr, c.analytics) << c.profile;
        startup::reset();
        // The analytics service would otherwise outlive the round, and the Android round would
        // find it already started with "K" by the iPad.
        harness_.runtime().uninstall<engine::ads::Analytics>();
    }
}

}  // namespace
