// The More menu against the development server: the rows each player sees, the pages they open,
// the dialogs they raise (searches, log-in, password) and the Facebook link on the engine's
// stand-in, which ends on the list of the friends who play.
#include "screens/mainpage.hpp"

#include <gtest/gtest.h>

#include "engine/facebook.hpp"
#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/store.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Flattens the menu into strings that can be compared in one go. A group name is put in front only
// where the row carries one, so "Shopping: Store" followed by a bare "Trinkle For Sale" means that
// the second row has no heading of its own.
std::vector<std::string> titles(const json& record, bool fullMode) {
    std::vector<std::string> shown;
    for (const auto& row : GamePages::MoreRows(records::readPlayerFace(record),
                                               records::readFacebookLinked(record), fullMode)) {
        shown.push_back((row.group.empty() ? "" : row.group + ": ") + row.title);
    }
    return shown;
}

TEST(MoreRows, FollowTheModeTheLevelTheFacebookLinkAndThePassword) {
    using Titles = std::vector<std::string>;
    // Level 5, given as text, still counts as a beginner: Howto stands among the upper rows and
    // the sale row is missing. At level 6 in full mode the sale row appears and the help row, now
    // spelled How To, moves to the end.
    const Titles beginner = {"Shopping: Store", "Gameplay: Leaders",   "Achievements",
                             "Howto",           "Users: Search Users", "Favorites",
                             "Connect",         "Settings: Login",     "Password - Set It",
                             "Account Settings"};
    EXPECT_EQ(titles({{"data", {{"level", "5"}}}}, false), beginner);
    const Titles veteran = {"Shopping: Store",
                            "Trinkle For Sale",
                            "Gameplay: Leaders",
                            "Achievements",
                            "Users: Search Users",
                            "Favorites",
                            "Friends",
                            "Settings: Login",
                            "Password - Set",
                            "Account Settings",
                            "How To"};
    EXPECT_EQ(
        titles({{"data", {{"level", 6}}}, {"facebook_access_token", "tok"}, {"password_set", 1}},
               true),
        veteran);
    // The token key being present is not enough to count as linked; Connect has to stay on offer.
    for (const json& token : {json(""), json()}) {
        auto rows = titles({{"data", {{"level", 9}}}, {"facebook_access_token", token}}, true);
        EXPECT_NE(std::find(rows.begin(), rows.end(), "Connect"), rows.end()) << token;
    }
    // A password_set of 0 reads the same as the missing key in the beginner's record.
    auto unset = titles({{"data", {{"level", 9}}}, {"password_set", 0}}, true);
    EXPECT_NE(std::find(unset.begin(), unset.end(), "Password - Set It"), unset.end());
}

// Opens the real menu as mira, with stubs for the pages its rows lead to. The menu itself is not
// stubbed, as its rows and dialogs are what is tested.
class More : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    More() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"store", "leaderboard_strength", "achievements", "favorites", "settings",
                   "webview", "user_list"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Opens the menu afresh, so rows can be tapped one after another whatever page the last one
    // led to. It doesn't wait for server replies; a test whose row sends a request has to do that
    // itself.
    void tapRow(const std::string& title) {
        open("mainpage");
        screens_test::tapInList(*this, harness().findText(title));
        harness().advance(400);
    }
    // Fills a field of the dialog that is open. If there is no such field the assertion ends only
    // this helper, and the test goes on to its own checks.
    void type(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
    }
};

TEST_F(More, EachPageRowOpensItsPage) {
    // The address already ends in a slash; the check at the end of the test expects the page name
    // to be joined on without a second one.
    gen_config["howto_site_url"] = "https://help.drossmoor.invalid/";
    const struct {
        const char* title;
        const char* page;
    } rows[] = {{"Store", "store"},
                {"Leaders", "leaderboard_strength"},
                {"Achievements", "achievements"},
                {"Favorites", "favorites"},
                {"Account Settings", "settings"}};
    for (const auto& row : rows) {
        tapRow(row.title);
        EXPECT_EQ(globalRegistry.current_page_name, row.page) << row.title;
    }
    tapRow("Howto");  // mira is at level 2
    EXPECT_EQ(globalRegistry.current_page_name, "webview");
    EXPECT_EQ(visitsOf("webview").back()["url"], "https://help.drossmoor.invalid/howto");
}

TEST_F(More, TheDialogRowsRaiseTheirDialogs) {
    // The row of trinkles for sale is part of the full menu only, so the mode has to be set before
    // the first row is tapped.
    user::info["data"]["mode"] = 1;
    const struct {
        const char* title;
        const char* dialog;
    } rows[] = {{"Search Users", "Find User"},
                {"Trinkle For Sale", "Find Trinkle For Sale"},
                {"Login", "Log In"},
                {"Password - Set", "Modify Password"}};
    for (const auto& row : rows) {
        tapRow(row.title);
        // A dialog lies over the menu and does not change the page.
        EXPECT_EQ(globalRegistry.current_page_name, "mainpage") << row.title;
        EXPECT_TRUE(showing(row.dialog)) << row.title;
        // Closed before the next pass, so that a dialog left open cannot cover the row tapped
        // next.
        GameUtils::KillModal();
    }
}

TEST_F(More, AChangedPasswordIsStoredAndTheMenuComesBackWithTheNotice) {
    tapRow("Password - Set");
    // Both fields get the same text, as the dialog asks for the password twice.
    type("password", "fenlight");
    type("password_confirm", "fenlight");
    harness().tap(harness().findText("Submit"));
    awaitReplies(*this);
    EXPECT_EQ(globalRegistry.current_page_name, "mainpage");
    EXPECT_TRUE(showing("Password Changed"));
    EXPECT_EQ(received("api/set_password"), 1);
}

TEST_F(More, ConnectLinksFacebookOnTheStandInAndListsTheFriendsWhoPlay) {
    // Has to be in place before Connect is tapped, since the log-in takes its token and mira's own
    // account from it.
    harness().runtime().install(std::make_unique<engine::facebook::Facebook>(
        engine::facebook::Settings{"tok-m", {{"me", {{{"id", "4242"}, {"name", "Mira"}}}}}}));
    // The friends' list holds only friends who play, so tomas is linked first; he is the single
    // user expected below.
    screens_test::linkTomasToFacebook(*this);
    tapRow("Connect");
    // Connecting is a chain of log-in, link and friends request, each started by the one before,
    // so the test runs until the list opens and not for a fixed time.
    ASSERT_TRUE(runUntil([&] { return !visitsOf("user_list").empty(); }));
    EXPECT_EQ(received("api/set_facebook"), 2) << "tomas's link, then mira's";
    EXPECT_EQ(received("api/get_facebook_friends"), 1);
    const json friends = visitsOf("user_list").back();
    EXPECT_EQ(friends["mode"], "facebook");
    EXPECT_EQ(friends["type"], "Facebook Friends");
    ASSERT_EQ(friends["users"].size(), 1u);

    // The menu is built again from the updated record, and the Friends row has taken the place of
    // Connect.
    open("mainpage");
    EXPECT_TRUE(showing("Friends"));
    EXPECT_FALSE(showing("Connect and see how your friends are doing"));
}

}  // namespace
