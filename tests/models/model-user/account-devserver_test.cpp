// Sign-up, log-in and store purchases against the development server over the real HTTP client.
#include "models/model-user/account.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ads.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/models/model-user/account_form.hpp"
#include "tests/support/full_disk.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace store = engine::store;

// The game sending to a development server of its own, with no player yet.
class AccountOnDevServer : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    AccountOnDevServer() : ScreenFixture({.devServer = true}) {
        device_id = "account-test-device";
        stubPages(testsupport::kActionPages);
    }

    // Runs the loop until every request has been answered and handled.
    void awaitReplies() {
        // Moves time first so that a purchase still to be handed over, or a request not yet sent,
        // is under way before busy() is asked; otherwise the wait could end at once. A failed
        // ASSERT leaves only this helper, and the test body runs on.
        harness().advance(20);
        ASSERT_TRUE(runUntil([&] { return !busy(); })) << "a request never ended";
        harness().advance(20);
    }

    // Reads the server's state anew on each call, so a test can hold it against user::info, the
    // client's copy. Players are keyed by their id as text, hence "1" for Mira.
    json serverPlayer(const std::string& id) { return control("/_control/world")["users"][id]; }

    // The form has to be open first, because a refusal is written into its "response" line. Each
    // call opens a new one, so text from an earlier attempt cannot satisfy a later check.
    void signUp(const std::string& name) {
        forms.open({{"username", name}}, {"response"});
        user::signup(name);
        awaitReplies();
    }

    void logIn(const std::string& name, const std::string& password) {
        forms.open({{"username_login", name}, {"password", password}}, {"error"});
        user::login(name, password);
        awaitReplies();
    }

    // The store of this start of the app, its purchases credited through the game.
    store::Store& startStore() {
        // Calling this again after the store is uninstalled plays the next start of the app:
        // purchases left unfinished reach user::transactionCallback again with no new purchase()
        // call.
        auto& platform = installStore({accounttest::kPack});
        platform.init("apple", user::transactionCallback);
        return platform;
    }

    accounttest::Forms forms;
};

TEST_F(AccountOnDevServer, SignupCreatesThePlayerAndStoresTheLocalRow) {
    signUp("newcomer_7");
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(opened().back().name, "splash");
    EXPECT_EQ(opened().back().params["status"], "Loading Trinkle");
    EXPECT_EQ(user::info["user_name"], "newcomer_7");
    json row = user::getDBUser();
    EXPECT_EQ(row["user_name"], "newcomer_7");
    EXPECT_EQ(row["id"], user::info["id"]);
    EXPECT_EQ(serverPlayer(textForm(row["id"]))["user"]["user_name"], "newcomer_7");

    // Differs from the first name only in case and is still refused, so the server compares names
    // without regard to case.
    signUp("NEWCOMER_7");
    EXPECT_EQ(formText("response"), "That name is already taken. Try another");
}

TEST_F(AccountOnDevServer, LoginOfAnExistingPlayerReplacesTheLocalRow) {
    signUp("first_account");
    // If the new player had Mira's id 1, the check of the row after her log-in would prove
    // nothing.
    ASSERT_NE(user::getDBUser()["id"], 1);
    // The sign-up has already opened "splash"; without clearing, the check after the log-in could
    // pass on that visit.
    visits.clear();

    // logIn() builds only the form, not a dialog around it. This opens one, so that modal_mode can
    // tell whether the log-in closed it.
    GameUtils::InitModal(200, 200, {.title = "Log In"});
    logIn("mira", "not-her-password");
    EXPECT_EQ(formText("error"), "Wrong user name or password");
    EXPECT_TRUE(globalRegistry.modal_mode);

    logIn("mira", "moonstone");
    EXPECT_FALSE(globalRegistry.modal_mode);
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(opened().back().name, "splash");
    EXPECT_EQ(user::info["id"], 1);
    EXPECT_EQ(user::info["data"]["money_premium"], 15);
    json row = user::getDBUser();
    EXPECT_EQ(row["id"], 1);
    EXPECT_EQ(row["user_name"], "mira");
    json sent = control("/_control/requests").back();
    EXPECT_EQ(sent["path"], "api/login");
    EXPECT_EQ(sent["params"]["password"], "********");
    // Each account that signed in started the offer wall for its own id.
    harness().advance(100);
    // The list ends with two entries, one for the new player and one for Mira; the refused attempt
    // between them adds none.
    std::vector<std::string> started;
    for (const auto& call : engine::ads::offerWall().calls()) {
        started.push_back(call.args["userId"]);
    }
    EXPECT_EQ(started.back(), "1");
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(AccountOnDevServer, APurchaseDeliveredTwiceIsCreditedOnce) {
    logIn("mira", "moonstone");
    // Leaves a page other than the store open, so the visit to "store" checked below comes from
    // the credit.
    GamePages::ChangePage("home");
    auto& platform = startStore();
    platform.purchase(accounttest::kPack.productIdentifier);
    // Taken as a copy before the replies are handled: once credited, the purchase is finished and
    // no longer in unfinished().
    store::Transaction purchase = platform.unfinished().at(0);
    awaitReplies();
    EXPECT_TRUE(platform.unfinished().empty());
    EXPECT_EQ(user::info["data"]["money_premium"], 25);
    EXPECT_EQ(opened().back().name, "store");
    EXPECT_TRUE(showing("You got 10 Drossmoor Cash"));

    user::transactionCallback(purchase);  // as a store that reports it again
    awaitReplies();
    // Mira's 15 and the pack's 10 make 25; a second credit would have made 35.
    EXPECT_EQ(serverPlayer("1")["user_data"]["money_premium"], 25);
    EXPECT_EQ(user::info["data"]["money_premium"], 25);
    EXPECT_EQ(control("/_control/world")["purchases"]["credited"].size(), 1u);
}

TEST_F(AccountOnDevServer, APurchaseWhoseCreditGotNoReplyIsCreditedAtTheNextStart) {
    logIn("mira", "moonstone");
    // With count=1 only the first credit request is dropped, so the one sent at the next start
    // gets its reply.
    control("/_control/fault?action=api/inapp_purchase&kind=drop&count=1");
    auto& first = startStore();
    first.purchase(accounttest::kPack.productIdentifier);
    awaitReplies();
    EXPECT_EQ(first.unfinished().size(), 1u);
    EXPECT_EQ(serverPlayer("1")["user_data"]["money_premium"], 15);
    EXPECT_FALSE(globalRegistry.modal_mode);

    // The next start: no player record yet, the local row from the log-in.
    user::reset();
    // Removes only the running store. The unfinished purchase outlasts it, and the store installed
    // next hands it over again.
    harness().runtime().uninstall<store::Store>();
    auto& next = startStore();
    awaitReplies();
    EXPECT_TRUE(next.unfinished().empty());
    EXPECT_EQ(serverPlayer("1")["user_data"]["money_premium"], 25);
    EXPECT_EQ(user::info["data"]["money_premium"], 25);
    // user::reset() has emptied the record, so this id can only have been taken from the local
    // row.
    EXPECT_EQ(control("/_control/requests").back()["params"]["user_id"], "1");
}

TEST_F(AccountOnDevServer, APurchaseTheStoreCannotKeepIsNeitherMadeNorCredited) {
    logIn("mira", "moonstone");
    auto& first = startStore();
    {
        // Writes fail for as long as this object lives. The wait stays inside the block too, so
        // that anything the refused purchase might still set off also meets the full disk.
        testsupport::FullDisk full;
        EXPECT_FALSE(first.purchase(accounttest::kPack.productIdentifier));
        awaitReplies();
    }
    user::reset();
    harness().runtime().uninstall<store::Store>();
    // A second start shows that no trace was kept: a purchase that had been written would be
    // handed over here and credited.
    auto& next = startStore();
    awaitReplies();
    EXPECT_TRUE(next.unfinished().empty());
    EXPECT_EQ(serverPlayer("1")["user_data"]["money_premium"], 15);
    EXPECT_TRUE(control("/_control/world")["purchases"]["credited"].empty());
}

// The store still holds a credited purchase whose finish it could not write: the next start
// sends it again and the server credits it once.
TEST_F(AccountOnDevServer, ACreditWhoseFinishCannotBeKeptComesAgainAndIsCreditedOnce) {
    logIn("mira", "moonstone");
    auto& first = startStore();
    // Bought while the disk still has room, so the purchase itself is kept. Its hand-over, credit
    // and finish then run inside awaitReplies() on the full disk, where only the finish is lost.
    ASSERT_TRUE(first.purchase(accounttest::kPack.productIdentifier));
    {
        testsupport::FullDisk full;
        awaitReplies();
    }
    // The two sides now disagree: the server has added the 10, while the store still holds the
    // purchase as open.
    EXPECT_EQ(first.unfinished().size(), 1u);
    EXPECT_EQ(serverPlayer("1")["user_data"]["money_premium"], 25);

    user::reset();
    harness().runtime().uninstall<store::Store>();
    auto& next = startStore();
    awaitReplies();
    EXPECT_TRUE(next.unfinished().empty());
    EXPECT_EQ(serverPlayer("1")["user_data"]["money_premium"], 25);
    EXPECT_EQ(control("/_control/world")["purchases"]["credited"].size(), 1u);
}

}  // namespace
