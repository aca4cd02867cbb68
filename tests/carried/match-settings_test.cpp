// The match game's settings and its store purchases against a scripted server.
#include <gtest/gtest.h>

#include <string>

#include "carried/match/lib/user.hpp"
#include "engine/secure.hpp"
#include "engine/store.hpp"
#include "runtime/appstate.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace match = carried::match::user;

// The one product on sale. The purchases below use its identifier, which has to match what the
// installed store offers.
const engine::store::Product kPack{"com.drossmoor.coins1", "Coins", "A pile of coins", "$0.99"};

// Fixture for settings and purchases. A test starts as player 7 on the settings page. Purchase
// tests call store() first, which ties the scripted store to the match module; from then on a
// purchase reaches the server through the module's callback.
class MatchSettings : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    MatchSettings() {
        match::reset();
        stubPages({"settings", "store"});
        match::overwriteUser(player());
        open("settings");
    }
    ~MatchSettings() override { match::reset(); }

    // The id is set last, so the player stays 7 whatever the account passed in holds.
    static json player(json account = json::object()) {
        account["id"] = 7;
        return {{"user", account}, {"matches", json::object()}};
    }

    // The callback is registered before the store is handed out, so no purchase can complete
    // without a listener.
    engine::store::Store& store() {
        auto& platform = installStore({kPack});
        platform.init("apple", match::transactionCallback);
        return platform;
    }
};

// An option is named by joining its two arguments, here "trade_push". False adds it and true takes
// it out. Adding one already listed leaves a single entry, and an empty list is sent as no
// parameter at all.
TEST_F(MatchSettings, NotificationPairsAreListedOnceAndARefusalKeepsTheEdit) {
    globalRegistry.globalTempData["notification_options"] = json::array({"trade_push"});
    answer("api/set_notifications", {{"success", 0}, {"error", "Later"}});
    match::updateNotifications("push", "trade", false);
    settle();
    EXPECT_EQ(sent("api/set_notifications").back()["options"], "trade_push");
    match::updateNotifications("push", "trade", true);
    settle();
    EXPECT_FALSE(sent("api/set_notifications").back().contains("options"));
    EXPECT_EQ(globalRegistry.globalTempData["notification_options"], json::array());
    // The refusal is neither shown nor undone: the player's edit stays in the list.
    EXPECT_FALSE(showing("Later"));

    match::updateNotifications("mail", "fight", false);
    // Sent before the previous reply is in, this request still carries both options in the order
    // they were added. The list is therefore edited at the call and not on the reply.
    match::updateNotifications("push", "trade", false);
    settle();
    EXPECT_EQ(sent("api/set_notifications").back()["options"], "fight_mail,trade_push");
}

// On is 1 or "1"; the number 0, the text "0" and null are all off. A null flag thus asks for "1".
TEST_F(MatchSettings, TogglesSendTheOppositeOfTheFlag) {
    struct Case {
        json flag;
        const char* sent;
    };
    const Case cases[] = {{1, "0"}, {"1", "0"}, {0, "1"}, {"0", "1"}, {nullptr, "1"}};
    answer("api/toggle_random_matchups", {{"success", 1}, {"data", player()}});
    answer("api/toggle_notifications", {{"success", 1}, {"data", player()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag.dump());
        match::overwriteUser(
            player({{"allow_random_matchups", c.flag}, {"allow_notifications", c.flag}}));
        const auto visitsBefore = visits.size();
        EXPECT_TRUE(match::toggleRandomMatchup());
        // Both toggles are called before settle() because the scripted reply holds neither flag.
        // Had it been applied in between, the second toggle would find its flag missing and send
        // "1" for every case.
        EXPECT_TRUE(match::toggleNotifications());
        settle();
        EXPECT_EQ(sent("api/toggle_random_matchups").back()["allow"], c.sent);
        EXPECT_EQ(sent("api/toggle_notifications").back()["allow"], c.sent);
        EXPECT_EQ(visits.size(), visitsBefore + 2);
        // The fallback is true, so a visit that leaves "slide" out fails here as well.
        EXPECT_EQ(visits.back().params->value("slide", true), false);
    }
}

// Turning the sound off stores 1, and turning it on removes the key instead of storing 0. Both
// changes are also written to the copy of appstate in protected storage, with no request to the
// server.
TEST_F(MatchSettings, SoundOffIsKeptOnTheDeviceAndATogglePairTurnsItOnAgain) {
    match::toggleAudio();
    EXPECT_EQ(appstate["audio_disabled"], 1);
    EXPECT_EQ(json::parse(*engine::secure::current().get("appstate"))["audio_disabled"], 1);
    match::toggleAudio();
    EXPECT_FALSE(appstate.contains("audio_disabled"));
    EXPECT_FALSE(
        json::parse(*engine::secure::current().get("appstate")).contains("audio_disabled"));
    EXPECT_TRUE(network().requests().empty());
}

// A purchase stays unfinished until an answer arrives, so that a paid one is not lost with the
// connection. The second attempt hands the kept transaction back in, and even a refusal counts as
// an answer and finishes it.
TEST_F(MatchSettings, APurchaseIsFinishedOnlyOnceTheServerAnswered) {
    auto& platform = store();
    answerNothing("api/inapp_purchase");
    platform.purchase(kPack.productIdentifier);
    settle();
    ASSERT_EQ(sent("api/inapp_purchase").size(), 1u);
    EXPECT_EQ(sent("api/inapp_purchase")[0]["platform"], "ios");
    EXPECT_EQ(platform.unfinished().size(), 1u) << "no reply: the store keeps the purchase";

    answer("api/inapp_purchase", {{"success", 0}, {"message", {"Receipt refused"}}});
    match::addPremium(platform.unfinished().at(0), "ios");
    settle();
    EXPECT_TRUE(platform.unfinished().empty());
    EXPECT_TRUE(showing("Receipt refused"));
}

// The store page opens first and the notice comes after it, so the notice is still on show at the
// end. The coins come from the player record in the same reply.
TEST_F(MatchSettings, ACreditOpensTheStoreBeforeItsNotices) {
    auto& platform = store();
    answer("api/inapp_purchase",
           {{"success", 1}, {"message", {"100 coins added"}}, {"data", player({{"coins", 100}})}});
    platform.purchase(kPack.productIdentifier);
    settle();
    EXPECT_TRUE(platform.unfinished().empty());
    EXPECT_EQ(opened().back().name, "store");
    EXPECT_TRUE(showing("100 coins added"));
    EXPECT_EQ(match::state().info["coins"], 100);

    // A transaction without a receipt is still sent, with the parameter present but empty.
    engine::store::Transaction bare{
        .state = "purchased", .productIdentifier = kPack.productIdentifier, .identifier = "t-bare"};
    match::addPremium(bare, "android");
    settle();
    EXPECT_EQ(sent("api/inapp_purchase").back()["transaction_receipt"], "");
}

// Only a completed purchase concerns the server. Cancelled and failed ones come through the store
// in the scripted order, while restored and refunded ones are passed straight to the callback.
TEST_F(MatchSettings, OtherTransactionsAreFinishedWithoutARequest) {
    auto& platform = store();
    platform.scriptOutcomes({engine::store::Outcome::Cancelled, engine::store::Outcome::Failed});
    platform.purchase(kPack.productIdentifier);
    platform.purchase(kPack.productIdentifier);
    settle();
    for (const char* state : {"restored", "refunded"}) {
        match::transactionCallback({.state = state, .identifier = "t-old"});
    }
    settle();
    EXPECT_TRUE(platform.unfinished().empty());
    EXPECT_TRUE(sent("api/inapp_purchase").empty());
}

}  // namespace
