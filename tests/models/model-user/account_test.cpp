// Sign-up and log-in checks and replies, and the store's transactions, on the scripted network.
#include "models/model-user/account.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/base64.hpp"
#include "engine/system.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/models/model-user/account_form.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace store = engine::store;

class Account : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // Every test starts with a full player record in user::info; a test that needs no account
    // clears it itself.
    Account() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
    }

    accounttest::Forms forms;
};

TEST_F(Account, SignupChecksTheNameBeforeSendingIt) {
    struct Case {
        const char* name;
        const char* response;  // "" when the name is sent
    };
    // The names sit on both sides of the limits: 2 characters are too few, 21 too many, and the
    // last one, with exactly 20, is sent. It also shows that underscores pass, though the message
    // speaks only of letters and numbers.
    const Case cases[] = {
        {"ab", "That name is too short. Try that again"},
        {"abcdefghij0123456789x", "That name is too long. Try that again"},
        {"two words", "Names can only contain letters or numbers"},
        {"wow!", "Names can only contain letters or numbers"},
        {"Abc_123_xyz_456_defg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the count below belong to this name alone.
        network().clearRequests();
        forms.open({{"username", c.name}}, {"response"});
        // The result is false for the name that is sent as well, so it does not tell whether a
        // request went out; the response line and the network do.
        EXPECT_FALSE(user::signup(c.name));
        EXPECT_EQ(formText("response"), c.response);
        settle();
        bool sent = std::string(c.response).empty();
        // Written with this-> because the local flag sent hides the fixture's method of that name.
        ASSERT_EQ(this->sent("api/create_user").size(), sent ? 1u : 0u);
        if (sent) {
            auto params = this->sent("api/create_user").back();
            EXPECT_EQ(params["user_name"], c.name);
            EXPECT_EQ(params["_model"], engine::system::current().profile().model);
        } else {
            // No reply will come for a name that was held back, so nothing would later stop an
            // indicator left running.
            EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
        }
    }
}

TEST_F(Account, SignupSendsTheNameItIsGivenWithNoDialogOpen) {
    // With no form at all, the name can only come from the argument.
    globalRegistry.form.reset();
    user::signup("mira");
    settle();
    ASSERT_EQ(sent("api/create_user").size(), 1u);
    EXPECT_EQ(sent("api/create_user").back()["user_name"], "mira");
}

TEST_F(Account, SignupWithoutANameFieldIsTooShort) {
    forms.open({}, {"response"});
    user::signup("");
    // Checked without settle(): the refusal is written during the call itself, before anything
    // could be sent.
    EXPECT_EQ(formText("response"), "That name is too short. Try that again");
    EXPECT_EQ(sent("api/create_user").size(), 0u);
}

TEST_F(Account, ASignupRefusedOrUnansweredSaysWhyInTheResponse) {
    struct Case {
        bool answered;
        const char* response;
    };
    // The first text travels in the reply's "error" and is shown word for word; the second is the
    // client's own, for a request that got no reply.
    const Case cases[] = {{true, "That name is already taken. Try another"},
                          {false, "No response from server"}};
    for (const Case& c : cases) {
        if (c.answered) {
            answer("api/create_user", {{"success", 0}, {"error", c.response}});
        } else {
            answerNothing("api/create_user");
        }
        forms.open({{"username", "mira"}}, {"response"});
        user::signup("mira");
        settle();
        EXPECT_EQ(formText("response"), c.response);
        // The form stays as it was, so the player can change the name and submit again.
        EXPECT_NE(GameUtils::FormInput("username"), nullptr);
        EXPECT_TRUE(visits.empty());
    }
}

TEST_F(Account, LoginChecksSendNothing) {
    struct Case {
        const char* name;
        const char* password;
        const char* error;
    };
    // Two characters count as missing, for the name and the password alike, so "mi" and "ab" get
    // the same messages as empty fields.
    const Case cases[] = {
        {"", "moonstone", "Username is required"},
        {"mi", "moonstone", "Username is required"},
        {"mira", "", "Enter a password"},
        {"mira", "ab", "Enter a password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        forms.open({{"username_login", c.name}, {"password", c.password}}, {"error"});
        EXPECT_FALSE(user::login(c.name, c.password));
        settle();
        EXPECT_EQ(formText("error"), c.error);
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
    // Requests are not cleared between the rounds, so this one check covers all four.
    EXPECT_TRUE(network().requests().empty());
}

TEST_F(Account, ARefusedLoginKeepsTheDialogAndItsMessageWaitsForTheDialogToClose) {
    GameUtils::InitModal(200, 200, {.title = "Log In"});
    forms.open({{"username_login", "mira"}, {"password", "wrong"}}, {"error"});
    // The refusal carries two texts with different ways to the player: "error" goes into the
    // form's line at once, while login_message is put off as a notice.
    answer("api/login", {{"success", 0},
                         {"error", "Wrong user name or password"},
                         {"data", {{"login_message", "The moor is flooded today"}}}});
    user::login("mira", "wrong");
    settle();
    EXPECT_EQ(formText("error"), "Wrong user name or password");
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_FALSE(showing("The moor is flooded today"));
    // The notice is queued, not dropped, because the log-in dialog is still open.
    ASSERT_EQ(globalRegistry.pendingNotices.size(), 1u);

    GameUtils::KillModal();
    // Called by the test itself, after the dialog has gone; while it was open the notice had to
    // wait.
    GameUtils::ShowPendingNotices();
    EXPECT_TRUE(showing("The moor is flooded today"));
    EXPECT_TRUE(visits.empty());
}

TEST_F(Account, ASecondSubmitWhileTheLoginIsUnderWaySendsNothing) {
    forms.open({{"username_login", "mira"}, {"password", "wrong"}}, {"error"});
    // The reply is held back for 500 ms, so the second submit falls while the first is still
    // unanswered.
    network().script(
        std::string(testsupport::GameClient::kServerUrl) + "api/login?",
        {.text = testsupport::signedReply({{"success", 0}, {"error", "No"}}), .delayMs = 500});
    user::login("mira", "wrong");
    user::login("mira", "wrong");
    // Counted without settle(), since login() hands its request to the network before it returns.
    EXPECT_EQ(sent("api/login").size(), 1u);
    // Goes past the 500 ms, so the refusal has arrived and the block on further submits is lifted.
    harness().advance(600);
    user::login("mira", "wrong");  // after the reply, a submit sends again
    EXPECT_EQ(sent("api/login").size(), 2u);
}

TEST_F(Account, ThePasswordGoesOnlyIntoItsRequest) {
    // Both switches make the client print more, requests and database statements, so the search
    // for the password covers the fullest output.
    debug_api_urls = true;
    debug_sql = true;
    resetExceptionHandler();
    // A reply the record cannot be rebuilt from raises in the callback: an error report.
    answer("api/login", {{"success", 1}, {"data", {{"login_message", "Hello"}}}});
    forms.open({{"username_login", "mira"}, {"password", "moonstone"}}, {"error"});
    testing::internal::CaptureStdout();
    user::login("mira", "moonstone");
    settle();
    ASSERT_FALSE(network().requests().empty());
    // Prints the login's own parameters, password included, so that dump() is held to the same
    // rule. It has to come before the captured output is read.
    dump(json(testsupport::queryOf(network().requests().front().url)), "login request");
    std::string console = testing::internal::GetCapturedStdout();
    debug_api_urls = false;
    debug_sql = false;

    // The password as the login's URL carries it. Output is searched for this form as well as the
    // plain one, since finding neither is what shows it was kept out.
    const std::string encoded = "bW9vbnN0b25l";
    // Shows that the login was printed at all; on empty output the two searches below would pass
    // without proving anything.
    EXPECT_NE(console.find("api/login"), std::string::npos);
    EXPECT_EQ(console.find("moonstone"), std::string::npos);
    EXPECT_EQ(console.find(encoded), std::string::npos);
    // The report raised by the unusable reply must really have gone out, or the loop below would
    // have no second kind of request to look at.
    ASSERT_EQ(sent("api/report_error").size(), 1u);
    for (const auto& request : network().requests()) {
        bool login = request.url.find("/api/login?") != std::string::npos;
        // Compares both ways: the login's URL must hold the password, and every other URL, the
        // error report's included, must not.
        EXPECT_EQ(request.url.find(encoded) != std::string::npos, login) << request.url;
    }
}

TEST_F(Account, TransactionsOtherThanAPurchaseCreditNothingAndPrintUnderDebugStore) {
    struct Case {
        const char* state;
        const char* printed;
    };
    // The failed case prints the error type followed by the error text, both taken from the
    // transaction below. "refunded" stands for a state the callback has no branch of its own for.
    const Case cases[] = {{"restored", "restored transaction"},
                          {"cancelled", "User cancelled transaction"},
                          {"failed", "Transaction failed, type: payment_failed Declined"},
                          {"refunded", "unknown event"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        store::Transaction t{.state = c.state,
                             .productIdentifier = accounttest::kPack.productIdentifier,
                             .identifier = "t-1",
                             .receipt = "the-receipt",
                             .errorType = "payment_failed",
                             .errorString = "Declined"};
        // The same transaction goes in twice, first with debug_store off, when it must print
        // nothing, then with it on.
        testing::internal::CaptureStdout();
        user::transactionCallback(t);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        debug_store = true;
        testing::internal::CaptureStdout();
        user::transactionCallback(t);
        std::string console = testing::internal::GetCapturedStdout();
        debug_store = false;
        EXPECT_NE(console.find(c.printed), std::string::npos) << console;
        // Each transaction carries a receipt, and even the debug output must leave it out.
        EXPECT_EQ(console.find("the-receipt"), std::string::npos);
    }
    settle();
    EXPECT_TRUE(network().requests().empty());
}

TEST_F(Account, CancelledFailedAndRestoredTransactionsAreFinishedAtOnce) {
    answer("api/inapp_purchase", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    auto& platform = installStore({accounttest::kPack});
    platform.init("apple", user::transactionCallback);
    // The outcomes are used up in order, one for each of the three purchases below.
    platform.scriptOutcomes(
        {store::Outcome::Purchased, store::Outcome::Cancelled, store::Outcome::Failed});
    for (int i = 0; i < 3; ++i) {
        platform.purchase(accounttest::kPack.productIdentifier);
    }
    settle();
    platform.restore();
    settle();
    // Only the purchased one asks for a credit. The cancelled and failed ones, and what restore()
    // brings back, are finished without a request.
    EXPECT_EQ(sent("api/inapp_purchase").size(), 1u);
    EXPECT_TRUE(platform.unfinished().empty());
}

TEST_F(Account, ACreditOpensTheStoreAndShowsItsMessagesOneAfterTheOther) {
    answer("api/inapp_purchase",
           {{"success", 1},
            {"data", testsupport::wholePlayer({{"money_premium", 25}})},
            {"message", {"You got 10 Drossmoor Cash", "Thank you for your purchase"}}});
    auto& platform = installStore({accounttest::kPack});
    platform.init("apple", user::transactionCallback);
    platform.purchase(accounttest::kPack.productIdentifier);
    // Copied before settle(), because the credit finishes the transaction and takes it out of
    // unfinished().
    const engine::store::Transaction bought = platform.unfinished().at(0);
    settle();

    auto params = lastSent();
    EXPECT_EQ(params["product_id"], accounttest::kPack.productIdentifier);
    // The store was started as "apple", but the server is told "ios".
    EXPECT_EQ(params["platform"], "ios");
    // Plain base64 can contain + and /, which have meanings of their own in a URL; the URL-safe
    // alphabet avoids them.
    EXPECT_EQ(params["transaction_signature"], engine::base64::encodeUrlSafe(bought.signature));
    EXPECT_EQ(params["transaction_receipt"], engine::base64::encodeUrlSafe(bought.receipt));
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(opened().back().name, "store");
    EXPECT_EQ(user::info["data"]["money_premium"], 25);
    EXPECT_TRUE(platform.unfinished().empty());
    EXPECT_TRUE(showing("You got 10 Drossmoor Cash"));
    // Notices are shown one at a time, so the second message is still waiting here.
    EXPECT_FALSE(showing("Thank you for your purchase"));

    harness().advance(3000);  // the first notice fades out
    GameUtils::ShowPendingNotices();
    EXPECT_FALSE(showing("You got 10 Drossmoor Cash"));
    EXPECT_TRUE(showing("Thank you for your purchase"));
}

TEST_F(Account, ACreditFinishesTheTransactionOnlyWhenCreditedOrRefusedForGood) {
    struct Case {
        const char* what;
        bool answered;
        json payload;
        bool finished;
        const char* shown;  // "" for nothing
    };
    // Only never_credited lets the transaction go. Any other refusal, even one with an empty
    // error, and a missing reply leave it with the store, because a paid purchase finished without
    // a credit would be lost to the player.
    const Case cases[] = {
        {"refused for good", true,
         json{{"success", 0},
              {"error", "Bad receipt"},
              {"message", {"The purchase could not be checked"}},
              {"never_credited", true}},
         true, "The purchase could not be checked"},
        {"refused for now", true,
         json{{"success", 0}, {"error", "Server error"}, {"message", {"Try that again later"}}},
         false, "Try that again later"},
        {"refused without message", true, json{{"success", 0}, {"error", "Bad receipt"}}, false,
         ""},
        {"refused with an empty error", true, json{{"success", 0}, {"error", ""}}, false, ""},
        {"no reply", false, json(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.answered) {
            answer("api/inapp_purchase", c.payload);
        } else {
            answerNothing("api/inapp_purchase");
        }
        auto& platform = installStore({accounttest::kPack});
        platform.init("apple", user::transactionCallback);
        platform.purchase(accounttest::kPack.productIdentifier);
        settle();
        EXPECT_EQ(platform.unfinished().empty(), c.finished);
        // The "error" text of a refused credit is not shown to the player; only the "message" list
        // is.
        EXPECT_FALSE(showing("Bad receipt"));
        EXPECT_FALSE(showing("Server error"));
        if (std::string(c.shown).empty()) {
            EXPECT_FALSE(globalRegistry.modal_mode);
        } else {
            EXPECT_TRUE(showing(c.shown));
        }
        EXPECT_TRUE(visits.empty());
        GameUtils::KillModal();
        // An unfinished purchase would otherwise be handed over again by the next round's store
        // and upset its checks, so the test finishes it by hand.
        if (!c.finished) {
            platform.finishTransaction(platform.unfinished().front());
        }
    }
}

// The purchase stays with the store while the server cannot credit it for now; the retries
// wait 2 s, doubling up to 5 minutes, and only the first refusal is shown.
TEST_F(Account, ACreditRefusedForNowIsSentAgainAfterWaitsThatDoubleUpToFiveMinutes) {
    answer("api/inapp_purchase",
           {{"success", 0}, {"error", "Server error"}, {"message", {"Try that again later"}}});
    auto& platform = installStore({accounttest::kPack});
    platform.init("apple", user::transactionCallback);
    // The virtual time from one send to the next.
    auto waitForNextSend = [&] {
        // Steps the clock by 50 ms until the number of requests grows and returns the time that
        // took. The limit of 400,000 ms lies above the longest wait of 300,000, so getting the
        // limit back means that nothing was sent.
        const std::size_t before = network().requests().size();
        double waited = 0;
        while (network().requests().size() == before && waited < 400000) {
            harness().advance(50);
            waited += 50;
        }
        return waited;
    };
    platform.purchase(accounttest::kPack.productIdentifier);
    // The first send follows the purchase itself and not a retry wait, so its time is not checked.
    waitForNextSend();
    // Seven doublings lead from 2,000 to 256,000 ms. The next would give 512,000 and is cut to
    // 300,000, which is listed twice to show that the wait then stays there.
    const double waits[] = {2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000};
    for (double wait : waits) {
        // The tolerance of 100 ms takes in the 50 ms steps of the measurement and the handling of
        // the reply before the wait begins.
        EXPECT_NEAR(waitForNextSend(), wait, 100);
    }
    // One first send and ten retries make 11.
    EXPECT_EQ(sent("api/inapp_purchase").size(), 1u + std::size(waits));
    // Only the first refusal was shown.
    EXPECT_TRUE(showing("Try that again later"));
    // The later refusals carry the same message but are not queued behind the first either.
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
    EXPECT_EQ(platform.unfinished().size(), 1u);

    GameUtils::KillModal();
    // Takes the place of the refusal for the next retry, which is still up to 300,000 ms away.
    answer("api/inapp_purchase", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    waitForNextSend();
    settle();
    EXPECT_TRUE(platform.unfinished().empty());
    // An exact comparison holds here, since the time is a sum of whole 50 ms steps that ends on
    // the limit.
    EXPECT_EQ(waitForNextSend(), 400000);  // nothing more goes out
}

TEST_F(Account, APurchaseWithNoAccountToCreditStaysWithTheStore) {
    user::info = nullptr;  // and no local row
    auto& platform = installStore({accounttest::kPack});
    platform.init("apple", user::transactionCallback);
    platform.purchase(accounttest::kPack.productIdentifier);
    settle();
    // Without a player id there is nobody to credit, so no request is made, and the purchase is
    // not finished either: it remains to be credited once an account is known.
    EXPECT_EQ(sent("api/inapp_purchase").size(), 0u);
    EXPECT_EQ(platform.unfinished().size(), 1u);
}

}  // namespace
