// The per-second player timer on the virtual clock, ticking as start-up registers it.
#include "models/model-user/model-user.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/timer.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
using testsupport::GameClient;

// Starts each test on the settings page with a record stamped now and no energy countdown, so no
// fetch is due until a test makes one due by setting energy_nexttick or by aging last_update. The
// repeating timer fires once in any 1000 ms of virtual time, which makes one tick() exactly one
// call of updateTimers.
class PlayerTimer : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    PlayerTimer() {
        stubPages({"home", "settings", "new_user"});
        device_id = "device-7";
        // Not home, which the refresh rebuilds, read-outs and all.
        GamePages::ChangePage("settings");
        harness().advance(300);  // the page has slid in
        // The 200 ms delay leaves a gap between sending and answering, in which a test can look at
        // the state while the fetch is still out.
        network().script(GameClient::kServerUrl + std::string("api/get_user"),
                         {.text = testsupport::signedReply(fullUser()), .delayMs = 200});
        engine::timer::performWithDelay(
            1000, [](const engine::timer::TimerEvent&) { user::updateTimers(); }, 0);
        user::info = {{"id", 7},
                      {"last_update", adjusted_os_time()},
                      {"data", {{"energy", 4}, {"energy_max", 10}}}};
    }

    // Differs from the fixture's record in its energy, 5 against 4, so a test can tell that the
    // reply was taken. It has no energy_nexttick, so taking it starts no new countdown.
    static json fullUser() {
        return {{"success", 1},
                {"data",
                 {{"user", {{"id", 7}, {"user_name", "wren"}}},
                  {"user_data", {{"id", 7}, {"energy", 5}, {"energy_max", 10}}},
                  {"unread_messages", json::array()}}}};
    }
    int fetchesSent() { return static_cast<int>(sent("api/get_user").size()); }
    void tick() { harness().advance(1000); }

    // The stat group's countdown read-out, as the page frame registers it.
    std::shared_ptr<engine::display::Text> countdownReadout() {
        // The registry holds its read-outs weakly, so the text is also inserted in the page, which
        // owns it as it would a real one.
        auto text = leftText("(3)", 10, 10, 12);
        globalRegistry.current_page.lock()->insert(text);
        globalRegistry.display_items["energytime_text"] = text;
        return text;
    }
};

TEST_F(PlayerTimer, EnergyCountdownCountsDownAndRefetchesQuietlyAtZero) {
    // Three ticks take this from 3 to 0. At 0 the key is removed from the record, so the next tick
    // has nothing to count down and cannot ask again.
    user::info["data"]["energy_nexttick"] = 3;
    auto readout = countdownReadout();
    double left = readout->contentBounds().xMin;

    for (const char* shown : {"(2)", "(1)"}) {
        tick();
        EXPECT_EQ(readout->text(), shown);
        EXPECT_EQ(fetchesSent(), 0);
    }
    // Rewriting the text must not shift its left edge.
    EXPECT_DOUBLE_EQ(readout->contentBounds().xMin, left);
    tick();
    EXPECT_EQ(readout->text(), "(0)");
    EXPECT_FALSE(user::info["data"].contains("energy_nexttick"));
    EXPECT_EQ(fetchesSent(), 1);
    // Only 20 ms of the reply's 200 have passed, so the fetch is still running; one that was not
    // quiet would have its activity indicator up now.
    harness().advance(20);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());

    harness().advance(200);
    EXPECT_EQ(user::info["data"]["energy"], 5);
    EXPECT_EQ(readout->text(), "");  // the quiet fetch's callback redrew it: no point due
    tick();
    EXPECT_EQ(fetchesSent(), 1);
}

TEST_F(PlayerTimer, WithoutACountdownTheTickLeavesTheEnergyAlone) {
    // The whole record is compared, last_update included, so a tick that merely touched the time
    // stamp would fail here too.
    json before = user::info;
    tick();
    EXPECT_EQ(user::info, before);
    EXPECT_EQ(fetchesSent(), 0);
}

TEST_F(PlayerTimer, ARecordOlderThanTheRefreshIntervalIsRefetchedQuietly) {
    struct Case {
        int age;
        int fetches;
    };
    // The limit itself is still fresh: at 900 seconds nothing is sent, at 901 one fetch goes out.
    const Case cases[] = {{900, 0}, {901, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        network().clearRequests();
        // Aged as the next tick will see it.
        user::info["last_update"] = adjusted_os_time() + 1 - c.age;
        tick();
        EXPECT_EQ(fetchesSent(), c.fetches);
        // Lets the 200 ms reply land before the next case or the modal check.
        harness().advance(300);
    }
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(PlayerTimer, OneTickStartsAtMostOneFetch) {
    // Both reasons to fetch fall due on the same tick: the countdown goes from 1 to 0, and the
    // record is about 5000 seconds old, far over the 900 allowed.
    user::info["data"]["energy_nexttick"] = 1;
    user::info["last_update"] = adjusted_os_time() - 5000;
    tick();
    EXPECT_EQ(fetchesSent(), 1);
    tick();  // the fetch still runs
    EXPECT_EQ(fetchesSent(), 1);
}

TEST_F(PlayerTimer, WaitingNoticesComeUpOnePerTickOldestFirst) {
    GameUtils::InitModal(200, 150);
    for (const char* message : {"first", "second", "third"}) {
        // False means that the message was not shown but put in the queue, because a dialog is
        // already open.
        EXPECT_EQ(GameUtils::ShowError(message), false);
    }
    tick();
    EXPECT_EQ(globalRegistry.pendingNotices.size(), 3u);  // the dialog is still open

    GameUtils::KillModal();
    for (const char* message : {"first", "second", "third"}) {
        SCOPED_TRACE(message);
        tick();
        EXPECT_NE(harness().findText(message), nullptr);
        // The second tick finds the box of the first still open, so the queue must wait. Closing
        // it below is what lets the next message up on the following tick.
        tick();  // its box is still open: nothing else comes up
        for (const char* other : {"first", "second", "third"}) {
            if (std::string(other) != message) {
                EXPECT_EQ(harness().findText(other), nullptr) << other;
            }
        }
        GameUtils::KillModal();
    }
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
}

TEST_F(PlayerTimer, AnOpenModalIsBroughtBackInFrontOfWhatWasAddedAfterIt) {
    auto modal = GameUtils::InitModal(200, 150);
    auto parent = modal->parent();
    ASSERT_NE(parent, nullptr);
    // Added last, the rectangle is drawn over the modal, since later children lie in front. The
    // tick has to move the modal back to the end of the parent's list.
    auto cover = engine::display::newRect(parent, 0, 0, 320, 480);
    EXPECT_EQ(parent->children().back(), std::static_pointer_cast<engine::display::Object>(cover));
    tick();
    EXPECT_EQ(parent->children().back(), std::static_pointer_cast<engine::display::Object>(modal));
}

TEST_F(PlayerTimer, UpdateStatsRewritesTheReadoutsAndMarksFullEnergy) {
    struct Case {
        int energy;
        const char* status;
    };
    // Energy 10 of 10 turns the status into "[max]" in the info colour; 4 of 10 must leave both
    // the text "drawn" and its colour as they were.
    const Case cases[] = {{10, "[max]"}, {4, "drawn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        auto page = globalRegistry.current_page.lock();
        std::map<std::string, std::shared_ptr<engine::display::Text>> items;
        for (const char* name : {"energy", "energytime_text", "energy_home_status"}) {
            // Each case registers new texts, so a "[max]" from the first cannot pass for a result
            // of the second.
            items[name] = leftText("drawn", 10, 10, 12);
            page->insert(items[name]);
            globalRegistry.display_items[name] = items[name];
        }
        user::info["data"] = {{"energy", c.energy}, {"energy_max", 10}, {"energy_nexttick", 42}};
        user::updateStats();
        EXPECT_EQ(items["energy"]->text(), std::to_string(c.energy));
        EXPECT_EQ(items["energytime_text"]->text(), "(42)");
        EXPECT_EQ(items["energy_home_status"]->text(), c.status);
        // Comparing two truth values checks both directions: the info colour is required at full
        // energy and ruled out below it.
        EXPECT_EQ(items["energy_home_status"]->color() == cl_infotext.color(), c.energy == 10);
    }
}

}  // namespace
