// Every fault the development server can inject, at each of the exchanges that hold the
// player's account or money: the start-up fetch, sign-up, an action (buy) and the credit of a
// store purchase. Each ends in the message the player is due, loses nothing, and a purchase is
// credited exactly once in the end.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/models/model-user/account_form.hpp"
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

}  // namespace
