// Every fault the development server can inject, at each of the exchanges that hold the
// player's account or money: the start-up fetch, sign-up, an action (buy) and the credit of a
// store purchase. Each ends in the message the player is due, loses nothing, and a purchase is
// credited exactly once in the end. Then the replies lost after the server acted, on the app's
// screens: a buy, a trade proposal, a guild deposit and a message are done once, and the screen
// shows the server's figures before the player can send them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/models/model-user/account_form.hpp"
#include "tests/screens/guild_rooms.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

constexpr const char* kNoResponse = "No response from server";
constexpr const char* kInvalid = "Invalid response from server";
constexpr const char* kReconnect = "Please connect to the internet, or try again in a few moments";

struct Fault {
    const char* name;
    const char* query;   // the kind and its options, as the control address takes them
    const char* shown;   // what an action's failure says; "" when the reply comes in time
    const char* prompt;  // what the start-up fetch's "Connection Troubles" says
    bool performed;      // the server did the action before its reply went wrong
};

const Fault kFaults[] = {
    {"NoReply", "kind=drop", kNoResponse, kReconnect, false},
    {"Slow", "kind=delay&ms=400", "", "", true},
    {"BadSignature", "kind=badsig", kInvalid, kReconnect, true},
    {"Refusal", "kind=error&error=Server%20error", "Server error", "Server error", false},
    {"HtmlErrorPage", "kind=html&status=502", kNoResponse, kReconnect, false},
    {"Truncated", "kind=truncated", kNoResponse, kReconnect, true},
    {"Huge", "kind=huge", kNoResponse, kReconnect, true},
    {"WrongShape", "kind=wrongshape", kInvalid, kReconnect, true},
};

enum class Stage { StartupFetch, SignUp, Buy, PurchaseCredit };
const Stage kStages[] = {Stage::StartupFetch, Stage::SignUp, Stage::Buy, Stage::PurchaseCredit};

const char* stageName(Stage stage) {
    switch (stage) {
        case Stage::StartupFetch:
            return "StartupFetch";
        case Stage::SignUp:
            return "SignUp";
        case Stage::Buy:
            return "Buy";
        case Stage::PurchaseCredit:
            return "PurchaseCredit";
    }
    return "";
}

constexpr int kEnergyTonic = 30001;  // costs 5 premium cash
constexpr int kMiraPremium = 15;

class FaultMatrix : public ::testing::TestWithParam<std::tuple<Fault, Stage>>,
                    public testsupport::ScreenFixture {
  protected:
    FaultMatrix() : ScreenFixture({.devServer = true}) {
        stubPages(testsupport::kActionPages);
        stubPages({"new_user"});
        device_id = "drossmoor-dev-device";
    }

    const Fault& fault() const { return std::get<0>(GetParam()); }
    bool answeredInTime() const { return std::string(fault().shown).empty(); }

    void inject(const std::string& action) {
        control("/_control/fault?count=1&action=" + action + "&" + fault().query);
    }

    void awaitReplies() {
        harness().advance(20);
        ASSERT_TRUE(runUntil([&] { return !busy(); })) << "a request never ended";
        harness().advance(20);
    }

    json serverPlayer(const std::string& id) { return control("/_control/world")["users"][id]; }
    int serverPremium() { return serverPlayer("1")["user_data"]["money_premium"]; }

    // Mira's local row, as her sign-up left it.
    void storeMirasRow() {
        user::info = {{"id", 1}, {"data", {{"user_name", "mira"}}}};
        user::storeUserInDB();
        user::info = nullptr;
    }

    void signInAsMira() {
        storeMirasRow();
        user::getUser(device_id);
        awaitReplies();
        ASSERT_EQ(user::info["id"], 1);
    }

    void startupFetch();
    void signUp();
    void buy();
    void purchaseCredit();

    accounttest::Forms forms;
};

void FaultMatrix::startupFetch() {
    storeMirasRow();
    GamePages::ChangePage("splash");
    inject("api/get_user");
    user::getUser(device_id, [] { GamePages::ChangePage("home"); });
    awaitReplies();
    if (!answeredInTime()) {
        EXPECT_TRUE(showing("Connection Troubles"));
        EXPECT_TRUE(showing(fault().prompt));
        EXPECT_EQ(user::getDBUser()["id"], 1);
        auto retry = harness().findText("Retry");
        ASSERT_NE(retry, nullptr);
        harness().tap(retry);
        awaitReplies();
    }
    EXPECT_EQ(user::info["id"], 1);
    EXPECT_EQ(user::getDBUser()["id"], 1);
    EXPECT_EQ(received("api/get_user"), answeredInTime() ? 1 : 2);
}

void FaultMatrix::signUp() {
    device_id = "matrix-device";
    inject("api/create_user");
    auto send = [&] {
        forms.open({{"username", "newcomer"}}, {"response"});
        user::signup("newcomer");
        awaitReplies();
    };
    send();
    const bool madeAccount = answeredInTime() || fault().performed;
    if (!madeAccount) {
        // The server made nothing and does not know the device: sign-up is offered again.
        EXPECT_EQ(formText("response"), fault().shown);
        EXPECT_TRUE(user::getDBUser().empty());
        send();
    }
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(opened().back().name, "splash");
    json row = user::getDBUser();
    EXPECT_EQ(row["user_name"], "newcomer");
    int named = 0;
    const json users = control("/_control/world")["users"];
    for (const auto& [id, player] : users.items()) {
        if (player["user"]["user_name"] == "newcomer") {
            ++named;
            EXPECT_EQ(player["user"]["id"], row["id"]);
        }
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(received("api/create_user"), madeAccount ? 1 : 2);
}

void FaultMatrix::buy() {
    signInAsMira();
    GamePages::ChangePage("store");
    inject("api/buy");
    user::buySpecial(kEnergyTonic);
    awaitReplies();
    const std::string shown = answeredInTime() ? "Purchase Complete" : fault().shown;
    EXPECT_TRUE(showing(shown));
    EXPECT_FALSE(showing("Connection Troubles"));
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
    // Never sent again by itself; the record shows what the server holds.
    EXPECT_EQ(received("api/buy"), 1);
    EXPECT_EQ(serverPremium(), fault().performed ? kMiraPremium - 5 : kMiraPremium);
    EXPECT_EQ(user::info["data"]["money_premium"], serverPremium());
}

void FaultMatrix::purchaseCredit() {
    signInAsMira();
    GamePages::ChangePage("home");
    inject("api/inapp_purchase");
    auto& platform = installStore({accounttest::kPack});
    platform.init("apple", user::transactionCallback);
    platform.purchase(accounttest::kPack.productIdentifier);
    awaitReplies();
    if (!answeredInTime()) {
        EXPECT_EQ(platform.unfinished().size(), 1u);
        EXPECT_FALSE(globalRegistry.modal_mode);  // such failures carry no message to show
        harness().advance(2100);                  // the first retry
        awaitReplies();
    }
    EXPECT_TRUE(platform.unfinished().empty());
    EXPECT_EQ(control("/_control/world")["purchases"]["credited"].size(), 1u);
    EXPECT_EQ(serverPremium(), kMiraPremium + 10);
    EXPECT_EQ(user::info["data"]["money_premium"], kMiraPremium + 10);
    EXPECT_EQ(opened().back().name, "store");
}

TEST_P(FaultMatrix, EndsInItsMessageLosesNothingAndCreditsOnce) {
    switch (std::get<1>(GetParam())) {
        case Stage::StartupFetch:
            startupFetch();
            break;
        case Stage::SignUp:
            signUp();
            break;
        case Stage::Buy:
            buy();
            break;
        case Stage::PurchaseCredit:
            purchaseCredit();
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(DevServerFaults, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(kFaults),
                                            ::testing::ValuesIn(kStages)),
                         [](const ::testing::TestParamInfo<FaultMatrix::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    stageName(std::get<1>(info.param));
                         });

// The replies that go wrong after the server acted, the last one too late for the client, whose
// limit the fixture sets at 1,500 ms.
struct LostReply {
    const char* name;
    const char* query;
    const char* shown;
};

const LostReply kLostReplies[] = {
    {"BadSignature", "kind=badsig", kInvalid},
    {"Truncated", "kind=truncated", kNoResponse},
    {"Huge", "kind=huge", kNoResponse},
    {"WrongShape", "kind=wrongshape", kInvalid},
    {"PastTheTimeLimit", "kind=delay&ms=2500", kNoResponse},
};

enum class Flow { Buy, TradeProposal, GuildDeposit, MessageSend };
const Flow kFlows[] = {Flow::Buy, Flow::TradeProposal, Flow::GuildDeposit, Flow::MessageSend};

const char* flowName(Flow flow) {
    switch (flow) {
        case Flow::Buy:
            return "Buy";
        case Flow::TradeProposal:
            return "TradeProposal";
        case Flow::GuildDeposit:
            return "GuildDeposit";
        case Flow::MessageSend:
            return "MessageSend";
    }
    return "";
}

// Mira on the app's screens: the action, its lost reply, and a tap on its button again while the
// player is fetched again.
class LostReplies : public screens_test::GuildRooms,
                    public ::testing::WithParamInterface<std::tuple<LostReply, Flow>> {
  protected:
    const LostReply& lost() const { return std::get<0>(GetParam()); }
    Flow flow() const { return std::get<1>(GetParam()); }

    // The last drawn text of the words: a dialog's button over the page's own.
    std::shared_ptr<engine::display::Text> topmost(const std::string& text) const {
        std::shared_ptr<engine::display::Text> top;
        for (const auto& shown : harness().texts()) {
            top = shown->text() == text ? shown : top;
        }
        return top;
    }

    // Taps the button, and taps it again once the server has the player's fetch, whose answer it
    // holds back: the second tap must send nothing.
    void sendTwice(const std::string& action, const std::string& button) {
        control("/_control/fault?count=1&action=" + action + "&" + lost().query);
        control("/_control/fault?count=1&action=api/get_user&kind=delay&ms=400");
        const int fetches = received("api/get_user");
        auto first = topmost(button);
        ASSERT_NE(first, nullptr) << button;
        harness().tap(first);
        ASSERT_TRUE(runUntil([&] { return received("api/get_user") > fetches; }, 1000));
        EXPECT_TRUE(GameUtils::ActivityIndicatorStatus() || GameUtils::FormHeld());
        if (auto again = topmost(button)) {
            harness().tap(again);
        }
        screens_test::awaitReplies(*this);
        EXPECT_EQ(received(action), 1) << "sent once, never again by itself or by the second tap";
        EXPECT_TRUE(showing(lost().shown));
    }

    json world() { return control("/_control/world"); }
    json miraOnServer() { return world()["users"]["1"]; }
    int count(const json& list, const char* key, int value) {
        return static_cast<int>(std::ranges::count_if(
            list, [&](const json& entry) { return entry.value(key, 0) == value; }));
    }
};

TEST_P(LostReplies, AreDoneOnceAndTheScreenShowsTheServersFiguresFirst) {
    switch (flow()) {
        case Flow::Buy:
            visit("store");
            ASSERT_NO_FATAL_FAILURE(sendTwice("api/buy", "Mud Tea"));
            EXPECT_EQ(miraOnServer()["user_data"]["money"], 1050);
            EXPECT_TRUE(onShow("store"));
            EXPECT_GE(countTexts("1,050"), 2) << "the top bar and the gold remaining";
            break;
        case Flow::TradeProposal:
            visit("opponent_detail", {{"mode", "trade"}, {"opponent_id", 2}});
            globalRegistry.registeredPageVariables.values["selected_equipped"] = {103};
            ASSERT_NO_FATAL_FAILURE(sendTwice("api/trade_propose", "Trade"));
            EXPECT_EQ(count(world()["social"]["trades"], "sourceid", 1), 1);
            EXPECT_EQ(globalRegistry.current_page_params->value("mode", ""), "mingling");
            EXPECT_TRUE(user::isTradingWith(2));
            EXPECT_EQ(topmost("Trade"), nullptr) << "the pending trade, not a second proposal";
            break;
        case Flow::GuildDeposit:
            miraJoinsFogwardens();
            visit("guild_bank");
            screens_test::tapText(*this, "Deposit");
            type("money", "500");
            ASSERT_NO_FATAL_FAILURE(sendTwice("api/guild_bank_add", "Deposit"));
            EXPECT_EQ(world()["guilds"]["1"]["bank"], 3000);
            EXPECT_EQ(miraOnServer()["user_data"]["money"], 750);
            EXPECT_FALSE(showing("Give Gold to [FOG]"));
            EXPECT_TRUE(showing("3,000")) << "the bank fetched anew";
            EXPECT_TRUE(showing("750"));
            break;
        case Flow::MessageSend:
            visit("opponent_detail", {{"mode", "mingling"}, {"opponent_id", 2}});
            screens_test::tapText(*this, "Message");
            type("message_content", "See you at the bog");
            ASSERT_NO_FATAL_FAILURE(sendTwice("api/send_message", "Submit"));
            EXPECT_EQ(count(world()["social"]["messages"], "from_addr", 1), 1);
            EXPECT_FALSE(showing("Send Message")) << "a second message is one the player writes";
            break;
    }
    EXPECT_EQ(user::face().stats.money, miraOnServer()["user_data"]["money"].get<int>());
}

INSTANTIATE_TEST_SUITE_P(DevServerFaults, LostReplies,
                         ::testing::Combine(::testing::ValuesIn(kLostReplies),
                                            ::testing::ValuesIn(kFlows)),
                         [](const ::testing::TestParamInfo<LostReplies::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    flowName(std::get<1>(info.param));
                         });

}  // namespace
