// The player fetch against the development server over the real HTTP client, and its overlaps
// and failures on the scripted network.
#include "models/model-user/model-user.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ads.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/device-id.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
using testsupport::GameClient;

const std::vector<std::string> kPlainPages = {"home", "settings", "new_user"};
const char* const kCloseButton = "images/menu_pages/menu_popup_close.png";

// The registry lists "get_user" while a player fetch is running, so its absence is how these tests
// know that one has ended.
bool fetchFlagSet() {
    return globalRegistry.active_fetches.contains("get_user");
}

// The local row as sign-up would have stored it from this record; the record is dropped again.
void storeLocalRow(const json& record) {
    // storeUserInDB saves what user::info holds, so the record has to pass through it. Setting it
    // to null afterwards leaves the row as the only source of the id and settings.
    user::info = record;
    user::storeUserInDB();
    user::info = nullptr;
}

class FetchOnDevServer : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FetchOnDevServer() : ScreenFixture({.devServer = true}) {
        stubPages(kPlainPages);
        // With no user_id in the request, the server answers this device with mira's record.
        device_id = "drossmoor-dev-device";
        GamePages::ChangePage("home");
    }

    // Runs the loop until the running player fetch has ended.
    void awaitFetch() {
        // A failed ASSERT returns only from this helper, so the calling test still goes on to its
        // own checks.
        ASSERT_TRUE(runUntil([] { return !fetchFlagSet(); })) << "the player fetch never ended";
        harness().advance(20);
    }

    int fetchesReceived() { return received("api/get_user"); }
};

TEST_F(FetchOnDevServer, SuccessRebuildsTheRecordAndPutsTheLocalRowsSettingsIntoIt) {
    // The row sets audio_enabled to 0 and leaves out chat_bar_enabled. The checks then show both
    // paths: the stored 0 survives the rebuilt record, and the missing setting comes out as 1.
    storeLocalRow({{"id", 1},
                   {"email", "mira@example.org"},
                   {"data", {{"user_name", "mira"}}},
                   {"audio_enabled", 0},
                   {"tutorials_complete", "3"}});
    int called = 0;
    user::getUser(device_id, [&] { ++called; });
    awaitFetch();

    EXPECT_EQ(called, 1);
    EXPECT_EQ(user::info["user_name"], "mira");
    EXPECT_EQ(user::info["data"]["energy_nexttick"], 120);
    EXPECT_EQ(user::info["items_token"], "1");
    EXPECT_EQ(user::info["audio_enabled"], 0);
    EXPECT_EQ(user::info["chat_bar_enabled"], 1);
    EXPECT_EQ(user::info["tutorials_complete"], "3");
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    json sent = control("/_control/requests").back();
    EXPECT_EQ(sent["signature_ok"], true);
    // The id is stored as a number but sent as text.
    EXPECT_EQ(sent["params"]["user_id"], "1");
    EXPECT_TRUE(sent["params"].contains("password"));  // masked in the server's list
    EXPECT_EQ(sent["params"]["device_id"], "********");
    // The offer wall gets a little more time, and exactly one call is expected, so one fetch must
    // not start it twice.
    harness().advance(100);
    const auto& wall = engine::ads::offerWall().calls();
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(wall[0].args["userId"], "1");  // the offer wall starts for the fetched player
}

TEST_F(FetchOnDevServer, WithoutALocalRowNoIdIsSentAndNoDeviceSettingsAreCopied) {
    user::getUser(device_id);
    awaitFetch();
    EXPECT_EQ(user::info["user_name"], "mira");
    // The setting is absent here, not set to a default: without a row nothing is copied into the
    // fetched record.
    EXPECT_FALSE(user::info.contains("audio_enabled"));
    EXPECT_FALSE(control("/_control/requests").back()["params"].contains("user_id"));
}

TEST_F(FetchOnDevServer, NoUsableReplyAsksToRetryWithoutACloseButtonAndRetryFetchesAgain) {
    struct Case {
        const char* fault;
    };
    const Case cases[] = {{"kind=drop"}, {"kind=badsig"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The count of 1 spends the fault on the first fetch, so the retry further down reaches
        // the server's normal answer.
        control(std::string("/_control/fault?action=api/get_user&count=1&") + c.fault);
        int called = 0;
        user::getUser(device_id, [&] { ++called; });
        awaitFetch();
        EXPECT_EQ(called, 0);
        EXPECT_TRUE(globalRegistry.modal_mode);
        EXPECT_NE(harness().findText("Connection Troubles"), nullptr);
        auto retry = harness().findText("Retry");
        ASSERT_NE(retry, nullptr);
        // The search takes in images at any alpha, so a close button that is still faded out would
        // be found too. Retry has to be the only way on.
        EXPECT_EQ(imageAtAnyAlpha(kCloseButton), nullptr);

        // Both counts are taken before the tap, because the retry adds one request and one build
        // of the page.
        int fetches = fetchesReceived();
        const std::size_t homeBuilds = visitsOf("home").size();
        harness().tap(retry);
        // The prompt closes with the tap itself, before the retry's reply is there.
        EXPECT_FALSE(globalRegistry.modal_mode);
        awaitFetch();
        EXPECT_EQ(fetchesReceived(), fetches + 1);
        EXPECT_EQ(user::info["user_name"], "mira");
        // The retry's success reopens the page on show, without a slide.
        EXPECT_EQ(visitsOf("home").size(), homeBuilds + 1);
        EXPECT_EQ(globalRegistry.current_page_name, "home");
        EXPECT_EQ((*globalRegistry.current_page_params)["slide"], false);
        harness().advance(1000);  // no double tap with the next case's
    }
}

TEST_F(FetchOnDevServer, QuietFetchWithoutReplyShowsNothingAndOnlyRestartsTheRecordsAge) {
    user::getUser(device_id);
    awaitFetch();
    // Copied before the age is set back by 5000, so that the whole record can be compared once the
    // quiet fetch has failed.
    json before = user::info;
    user::info["last_update"] = adjusted_os_time() - 5000;
    control("/_control/fault?action=api/get_user&count=1&kind=drop");

    int called = 0;
    user::getUser(
        device_id, [&] { ++called; }, false);
    awaitFetch();

    EXPECT_EQ(called, 0);
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(harness().findText("Connection Troubles"), nullptr);
    EXPECT_EQ(user::info["last_update"], adjusted_os_time());
    // The age is the one member that may change. With its old value put back, the comparison
    // covers all the others.
    user::info["last_update"] = before["last_update"];
    EXPECT_EQ(user::info, before);
}

TEST_F(FetchOnDevServer, RefusalSignsTheDeviceOutAndOpensSignUp) {
    // Account 2 is not signed in on this device, whose id the server accepted for mira.
    keepAcceptedDeviceId(device_id);
    storeLocalRow({{"id", 2}, {"data", {{"user_name", "tomas"}}}});
    // storeLocalRow leaves user::info null, so it is filled again; otherwise finding it null after
    // the refusal would prove nothing.
    user::info = {{"id", 2}, {"user_name", "tomas"}};
    int called = 0;
    user::getUser(device_id, [&] { ++called; });
    awaitFetch();

    EXPECT_EQ(called, 0);
    EXPECT_EQ(globalRegistry.current_page_name, "new_user");
    EXPECT_TRUE(user::info.is_null());
    EXPECT_TRUE(user::getDBUser().empty());
    EXPECT_FALSE(globalRegistry.modal_mode);
}

// The scripted network: replies come on the virtual clock, so fetches can overlap.
class FetchOnScript : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FetchOnScript() {
        stubPages(kPlainPages);
        device_id = "device-7";
        GamePages::ChangePage("home");
    }

    // The payload is signed, since a reply with a bad signature counts as no usable one. The delay
    // runs on the virtual clock, so a test decides what happens before the reply arrives.
    void scriptReply(const json& payload, double delayMs = 0) {
        network().script(GameClient::kServerUrl + std::string("api/get_user"),
                         {.text = testsupport::signedReply(payload), .delayMs = delayMs});
    }
    void scriptNoReply(double delayMs) {
        network().script(GameClient::kServerUrl + std::string("api/get_user"),
                         {.error = true, .delayMs = delayMs});
    }
    int fetchesSent() { return static_cast<int>(sent("api/get_user").size()); }

    static json fullUser() {
        return {{"success", 1},
                {"data",
                 {{"user", {{"id", 7}, {"user_name", "wren"}}},
                  {"user_data", {{"id", 7}, {"energy", 4}, {"energy_max", 10}}},
                  {"unread_messages", json::array()}}}};
    }
};

// The first call is made at 0 ms and two more join at 100 ms, while the reply is due at 500 ms. By
// 600 ms all three callbacks have run, in the order of the calls, on one request. The quiet caller
// waits in the same line as the others.
TEST_F(FetchOnScript, CallsDuringARunningFetchStartNoSecondOneAndAllCallbacksRunAtItsEnd) {
    scriptReply(fullUser(), 500);
    std::vector<std::string> order;
    user::getUser(device_id, [&] { order.push_back("splash"); });
    harness().advance(100);
    user::getUser(device_id, [&] { order.push_back("resume"); });
    user::getUser(
        device_id, [&] { order.push_back("refresh"); }, false);
    EXPECT_EQ(fetchesSent(), 1);
    EXPECT_TRUE(order.empty());

    harness().advance(500);
    EXPECT_EQ(order, (std::vector<std::string>{"splash", "resume", "refresh"}));
    EXPECT_EQ(fetchesSent(), 1);
    EXPECT_FALSE(fetchFlagSet());
}

TEST_F(FetchOnScript, AShownCallerJoiningAQuietFetchGetsThePromptWhenNoReplyComes) {
    scriptNoReply(500);
    user::getUser(device_id, {}, false);
    harness().advance(100);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    // This call leaves out the false, so it counts as shown. It sends nothing of its own but turns
    // the running quiet fetch into one with an indicator, and with a prompt if it fails.
    user::getUser(device_id, [] {});
    harness().advance(20);
    EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());

    // This moves the clock to about 620 ms, past the failure due at 500 ms.
    harness().advance(500);
    EXPECT_EQ(fetchesSent(), 1);
    EXPECT_NE(harness().findText("Connection Troubles"), nullptr);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(FetchOnScript, AnOverlayTapLeavesThePromptUpWithoutANewFetch) {
    scriptNoReply(0);
    user::getUser(device_id);
    harness().advance(20);
    ASSERT_TRUE(globalRegistry.modal_mode);
    // A point in the corner, on the overlay and away from Retry. The tap must neither close the
    // prompt nor count as a retry.
    harness().tapAt(5, 5);
    harness().advance(20);
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_EQ(fetchesSent(), 1);
}

TEST_F(FetchOnScript, AnExceptionWhileHandlingTheReplyLeavesNoFetchFlagAndNoIndicator) {
    struct Case {
        const char* name;
        json reply;
        bool callerThrows;
    };
    // Success is still 1, but without the user part the record is not whole.
    json broken = fullUser();
    broken["data"].erase("user");
    const Case cases[] = {
        {"the caller's callback throws", fullUser(), true},
        {"the reply carries no whole player", broken, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scriptReply(c.reply, 100);
        // The callback throws only in the first case. In the second the trouble lies in the reply
        // itself, so both ways out of the reply's handling are covered.
        user::getUser(device_id, [&] {
            if (c.callerThrows) {
                throw std::runtime_error("boom");
            }
        });
        // At 50 ms the reply due at 100 ms is still out and the indicator shows; the next step
        // goes to 150 ms, when it has been handled.
        harness().advance(50);
        EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());
        harness().advance(100);
        EXPECT_FALSE(fetchFlagSet());
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());

        // A flag left behind would make the next call join a fetch that never ends, and the count
        // would not rise.
        int sent = fetchesSent();
        scriptReply(fullUser());
        user::getUser(device_id);
        EXPECT_EQ(fetchesSent(), sent + 1);
        harness().advance(20);
        EXPECT_EQ(user::info["user_name"], "wren");
    }
}

TEST_F(FetchOnScript, AFetchThatCannotBeSentLeavesNoFlagAndNoIndicator) {
    SERVER_URL = "http://api.drossmoor.test/";  // refused: not https
    // The address is refused inside getUser, so the exception reaches the caller directly and no
    // reply ever comes to end the fetch. The flag and the indicator have to be down all the same.
    EXPECT_THROW(user::getUser(device_id), std::runtime_error);
    harness().advance(20);
    EXPECT_FALSE(fetchFlagSet());
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(FetchOnScript, OneFailingCallbackDoesNotKeepTheOthersWaiting) {
    scriptReply(fullUser(), 100);
    int ran = 0;
    // The failing callback is queued first, so the second one runs only if the exception is held
    // back from the rest of the queue.
    user::getUser(device_id, [] { throw std::runtime_error("boom"); });
    user::getUser(device_id, [&] { ++ran; });
    harness().advance(150);
    EXPECT_EQ(ran, 1);
}

}  // namespace
