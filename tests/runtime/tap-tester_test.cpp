/*
 * Drives the tap tester on a headless engine with virtual time and checks which controls it picks
 * and which events they get. The fixture resets the globals, seeds the generator and loads a
 * configuration; the tests then put marked controls on the page or modal held by globalRegistry,
 * call init and advance the clock. The controls write their events to a log local to the test,
 * which the checks read. A last test, without the fixture, counts the records of the global state.
 */
#include "runtime/tap-tester.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/memory_debug.hpp"
#include "runtime/registry.hpp"

namespace {

namespace display = engine::display;

class TapTesterTest : public ::testing::Test {
  protected:
    // Both debug flags are set before loadConfig here, and the first test loads the configuration
    // again after it changes debug_devmode.
    void SetUp() override {
        resetGameGlobals();
        TapTester::reset();
        TapTester::random() = std::mt19937(7);
        debug_taptester = true;
        debug_devmode = true;
        loadConfig(protocol::Settings::fromJson({{"server_url", "https://api.example.invalid/"},
                                                 {"web_url", "https://www.example.invalid/"},
                                                 {"devserver_host", "127.0.0.1"},
                                                 {"devserver_port", 9601},
                                                 {"api_salt", "0123456789"},
                                                 {"facebook_appid", "1"},
                                                 {"flurry_app_key", "K"}}));
    }
    void TearDown() override {
        TapTester::reset();
        resetConfig();
    }
    // A control on the page that counts the events it gets.
    display::ObjectPtr control(const std::shared_ptr<display::Group>& parent, const char* mark,
                               std::vector<std::string>& log, const std::string& name) {
        auto r = display::newRect(parent.get(), 10, 10, 50, 30);
        // The mark is the data key that makes the tester consider the control; both event kinds
        // are logged, so an event of the wrong kind shows up too.
        r->data()[mark] = true;
        for (const char* kind : {"tap", "touch"}) {
            r->addEventListener(kind, [&log, name](const display::TouchEvent& e) {
                log.push_back(name + ":" + e.name + ":" + display::phaseName(e.phase));
                return true;
            });
        }
        return r;
    }
    engine::testing::Harness harness_;
};

TEST_F(TapTesterTest, RunsOnlyWithTheSwitchAgainstTheDevelopmentServer) {
    debug_taptester = false;
    EXPECT_FALSE(TapTester::init());
    debug_taptester = true;
    debug_devmode = false;
    loadConfig(protocol::Settings::fromJson({{"server_url", "https://api.example.invalid/"},
                                             {"web_url", "https://www.example.invalid/"},
                                             {"devserver_host", "127.0.0.1"},
                                             {"devserver_port", 9601},
                                             {"api_salt", "0123456789"},
                                             {"facebook_appid", "1"},
                                             {"flurry_app_key", "K"}}));
    EXPECT_FALSE(TapTester::init());
}

TEST_F(TapTesterTest, PressesAndReleasesTouchablesAndTapsTapables) {
    std::vector<std::string> log;
    auto page = globalRegistry.current_page.lock();
    control(page, "_is_touchable", log, "button");
    ASSERT_TRUE(TapTester::init());
    harness_.advance(2000);
    // The press comes within 2000 ms and its release has not followed yet; the next 300 ms bring
    // the ended phase.
    EXPECT_EQ(log, std::vector<std::string>{"button:touch:began"});
    harness_.advance(300);
    EXPECT_EQ(log.back(), "button:touch:ended");
    log.clear();
    page->removeSelf();
    auto next = display::newGroup();
    globalRegistry.current_page = next;
    control(next, "_is_tapable", log, "close");
    harness_.advance(2000);
    // A control marked _is_tapable gets a single tap in the ended phase, with no touch events
    // around it.
    EXPECT_EQ(log, std::vector<std::string>{"close:tap:ended"});
}

TEST_F(TapTesterTest, WithAModalOpenOnlyTheModalIsTapped) {
    std::vector<std::string> log;
    control(globalRegistry.current_page.lock(), "_is_tapable", log, "page");
    auto modal = display::newGroup();
    control(modal, "_is_tapable", log, "modal");
    globalRegistry.modal = modal;
    globalRegistry.modal_mode = true;
    ASSERT_TRUE(TapTester::init());
    harness_.advance(20000);
    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(log.empty());
    for (const auto& entry : log) {
        EXPECT_EQ(entry.rfind("modal:", 0), 0u) << entry;
    }
}

TEST_F(TapTesterTest, ATargetThatVanishesMidTouchIsDroppedAndNothingTapableWaits) {
    std::vector<std::string> log;
    auto page = globalRegistry.current_page.lock();
    auto button = control(page, "_is_touchable", log, "old");
    ASSERT_TRUE(TapTester::init());
    harness_.advance(2000);
    button->removeSelf();
    harness_.advance(300);  // "Current touch target not found", then nothing tapable
    // Still the one began entry: the removed control gets no ended event. The control added next
    // shows that the tester goes on after finding nothing.
    EXPECT_EQ(log.size(), 1u);
    control(page, "_is_touchable", log, "new");
    harness_.advance(2000);
    EXPECT_EQ(log.back(), "new:touch:began");
}

TEST(Census, CountsTheRecordsOfTheGlobalState) {
    engine::testing::Harness h;
    resetGameGlobals();
    auto before = memoryDebug::take();
    globalRegistry.globalTempData = {{"a", {{"b", {1, 2, 3}}}}};
    auto after = memoryDebug::take();
    // Two tables are new, the record under a and the list under b; the five counted values are the
    // three numbers, the b member and the a member.
    EXPECT_EQ(after.tally["table"], before.tally["table"] + 2);
    EXPECT_EQ(after.counted, before.counted + 3 + 1 + 1);
    EXPECT_EQ(after.tally["group"], 1);  // the page on show
}

}  // namespace
