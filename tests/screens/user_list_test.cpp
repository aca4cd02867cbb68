// The player list against the development server: the matches of a search and the Facebook
// friends who play under their heading, ranked in the caller's order and shown again on the way
// back; "No Users found"; and a player without a name, whose e-mail address never shows.
#include "screens/user_list.hpp"

#include <gtest/gtest.h>

#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// The list takes its players from the page's params. Tests either let a search or the friends
// request open the page, or open it directly with visit and made-up players.
class UserList : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    UserList() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        // A tap on a player leads to this page; the stub stands in for it so that the list's own
        // behaviour is what is tested.
        stubPages({"opponent_detail"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // The players come with the params, so the harness is only moved on and no reply is awaited.
    void visit(json params) {
        GamePages::ChangePage("user_list", std::make_shared<json>(std::move(params)));
        harness().advance(400);
    }
    // A text that is not found gives -1; a smaller value is higher on the page.
    double yOf(const std::string& text) const {
        auto object = harness().findText(text);
        return object ? object->contentBounds().yMin : -1;
    }
};

TEST_F(UserList, ASearchListsTheMatchesUnderFoundUsersAndTheWayBackShowsThemAgain) {
    UserUtils::SearchUsers("m");
    awaitReplies(*this);
    EXPECT_EQ(globalRegistry.current_page_name, "user_list");
    EXPECT_TRUE(showing("Found Users:"));
    EXPECT_LT(yOf("Found Users:"), yOf("1."));
    EXPECT_LT(yOf("1."), yOf("2."));
    // The number and the name share a row but may sit a little apart in height, hence the margin
    // of 5.
    EXPECT_NEAR(yOf("1."), yOf("mira"), 5) << "the caller's order";
    EXPECT_NEAR(yOf("2."), yOf("[FOG] tomas"), 5);
    EXPECT_TRUE(played().empty()) << "no arrival click";

    // Leaving by a tap on a player makes the list the page to go back to.
    screens_test::tapInList(*this, harness().findText("mira"));
    auto back = GameUtils::GetBackTarget();
    ASSERT_TRUE(back);
    // The back target brings its params with it, players included, which is why the search count
    // below stays at 1.
    GamePages::ChangePage(back->page_name, back->params);
    harness().advance(400);
    EXPECT_EQ(globalRegistry.current_page_name, "user_list");
    EXPECT_TRUE(showing("[FOG] tomas"));
    EXPECT_EQ(received("api/search"), 1);
}

TEST_F(UserList, TheFacebookFriendsWhoPlayAreListedByTheirGameNames) {
    // Both players must be linked on the server, mira here and tomas below, before he can be found
    // as her friend.
    ASSERT_EQ(server().payload("api/set_facebook", {{"facebook_id", "4242"},
                                                    {"facebook_access_token", "tok-m"}})["success"],
              1);
    screens_test::linkTomasToFacebook(*this);
    // The link was sent straight to the server, so the client's record is given its token flag by
    // hand.
    user::info["has_fb_token"] = 1;
    user::getFacebookFriends();
    awaitReplies(*this);
    EXPECT_EQ(globalRegistry.current_page_name, "user_list");
    EXPECT_TRUE(showing("Facebook Friends:"));
    EXPECT_TRUE(showing("[FOG] tomas"));
    EXPECT_FALSE(showing("Unnamed player"));
    // One row number means one friend was listed.
    EXPECT_EQ(countTexts("1."), 1);
}

TEST_F(UserList, NoPlayersShowNoUsersFoundAndANamelessPlayerNeverShowsAnEmail) {
    // Three ways of having no players: no "users" in the params at all, an empty array and an
    // empty object.
    for (const json& users : {json(), json::array(), json::object()}) {
        json params = {{"type", "Found Users"}};
        // Null stands for the case without the key, so it is not passed on as a value.
        if (!users.is_null()) {
            params["users"] = users;
        }
        visit(params);
        EXPECT_TRUE(showing("No Users found")) << users;
        EXPECT_TRUE(showing("Remind them to add the app, or check back later")) << users;
        EXPECT_FALSE(showing("Found Users:")) << users;
        EXPECT_EQ(image("images/menu_pages/items_bg_top.png"), nullptr) << users;
    }

    // This player has an id and an e-mail address but no name, so the row must fall back to
    // "Unnamed player" and not to the address.
    visit({{"type", "Facebook Friends"},
           {"users", json::array({{{"user", {{"id", 9}, {"email", "wren@mail.invalid"}}},
                                   {"user_data", {{"id", 9}}}}})}});
    EXPECT_TRUE(showing("Unnamed player"));
    EXPECT_EQ(countTexts("wren@mail.invalid"), 0);
    EXPECT_FALSE(showing("No Users found"));
}

}  // namespace
