// The arena against the development server: the opponents with their difficulty icons, fetched
// on every fresh visit with its click, a row's scouting and the way back to where the list was
// left, a row's attack fought at once; and, for the three pages of the arena strip, a reply that
// arrives after the player has left the page.
#include "screens/arena.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "screens/opponent_detail.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Drives the arena, favorites and fight history pages against the development server and judges
// them by the page reached, the texts on show, the requests received and the click sounds played.
// SetUp signs mira in first; visit and goBack then wait for the replies, so the checks see a
// settled page. The last test instead changes page twice before waiting, which makes the reply
// arrive too late. Rounds of a case table share one fixture and one server, so they begin by
// resetting the server or erasing the key under test.
constexpr const char* kClick = "Rakkle_ArenaClick.mp3";

// mira, signed in and in full mode, against tomas (Rusty Compass, attack 1).
class Arena : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The two stubbed pages are places the tests may lead to but do not examine, so plain recorded
    // pages stand in for them.
    Arena() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"trinkle_detail", "mainpage"});
    }
    // Signing in replaces the whole of user::info, so the mode has to be set afterwards or it
    // would be lost.
    void SetUp() override {
        screens_test::signInAsMira(*this);
        user::info["data"]["mode"] = 1;
    }

    // The empty parameters make this a fresh visit: they carry neither api_call nor backtracking,
    // the flags that the reopen test passes by hand.
    void visit(const std::string& page) {
        GamePages::ChangePage(page, std::make_shared<json>(json::object()));
        awaitReplies(*this);
    }
    // The top bar's back button.
    void goBack() {
        tapImage("images/buttons/header_back_UP.png");
        awaitReplies(*this);
    }
    // The count runs over all that has been played so far, so a test expects 1, then 2, and not
    // one per step. Comparing the file name alone leaves the directory out of it.
    int clicks() const {
        return static_cast<int>(std::count_if(played().begin(), played().end(), [](const auto& p) {
            return p.file.filename() == kClick;
        }));
    }
    // Players signed up on other devices, each an opponent with nothing equipped.
    void signUpRivals(int count) {
        // Numbering starts at 0, so twelve rivals end with rival11. Each has a device id of its
        // own, such as device-rival0.
        for (int i = 0; i < count; ++i) {
            const std::string name = "rival" + std::to_string(i);
            ASSERT_EQ(
                server().payload("api/create_user",
                                 {{"user_name", name}, {"device_id", "device-" + name}})["success"],
                1);
        }
    }
};

TEST_F(Arena, TheOpponentsShowHowHardTheyAreForThePlayer) {
    struct Case {
        const char* name;
        bool disarmed;  // mira's trinkles in her bag: anyone is stronger
        const char* icon;
    };
    const Case cases[] = {
        {"armed", false, "images/icons/difficulty_grey.png"},
        {"disarmed", true, "images/icons/difficulty_red.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset undoes the swap of an earlier round, and signing in again brings the local
        // record into line with the server.
        control("/_control/reset");
        screens_test::signInAsMira(*this);
        user::info["data"]["mode"] = 1;
        if (c.disarmed) {
            // The swap goes straight to the server and leaves the record held here as it was,
            // hence the getUser that follows before the arena opens.
            server().payload("api/swap_stash", {{"usertrinkles", "101,102"}});
            user::getUser(device_id, {}, false);
            awaitReplies(*this);
        }
        visit("arena");
        EXPECT_TRUE(showing("Opponents"));
        EXPECT_TRUE(showing("[FOG] tomas"));
        EXPECT_NE(image(c.icon), nullptr);
        // One attack button means one row: tomas is the sole opponent and mira is not listed
        // against herself.
        EXPECT_EQ(images("images/buttons/list_detailattack_UP.png").size(), 1u);
    }
}

TEST_F(Arena, EveryFreshVisitFetchesAndClicksOnceAndTheWayBackReturnsToTheRow) {
    // Enough rows to make the list longer than the screen; the check after the drag confirms that
    // it did scroll.
    signUpRivals(12);
    visit("arena");
    EXPECT_EQ(received("api/get_opponents"), 1);
    EXPECT_EQ(clicks(), 1) << "on the reopen with the opponents, not on the fetch";
    EXPECT_TRUE(showing("rival11"));

    auto list = listView();
    ASSERT_NE(list, nullptr);
    const double top = list->y();
    // The finger travels 200 units upwards, which lowers the list's y. The check asks for a shift
    // of more than 50, leaving room for how the list comes to rest.
    screens_test::dragList(*this, 300, 100);
    const double left = list->y();
    ASSERT_LT(left, top - 50) << "the list scrolled";
    // Whichever opponent lies at this point will do, since the checks look at the page and its
    // parameters and not at a name.
    harness().tapAt(120, 240);  // a row in the middle of the list
    harness().advance(500);
    ASSERT_EQ(globalRegistry.current_page_name, "opponent_detail");
    EXPECT_EQ((*globalRegistry.current_page_params)["mode"], "scouting");
    EXPECT_TRUE((*globalRegistry.current_page_params)["opponent"].contains("user_data"));

    goBack();
    EXPECT_EQ(globalRegistry.current_page_name, "arena");
    // The totals still include the first visit, so an unchanged 1 proves that the way back sent no
    // request.
    EXPECT_EQ(received("api/get_opponents"), 1) << "the list held is shown again";
    EXPECT_EQ(clicks(), 1) << "no click on the way back";
    harness().advance(500);
    EXPECT_DOUBLE_EQ(listView()->y(), left);

    // The parameters are fresh again, so the position remembered for the way back must not be
    // applied: y is back at top, not at left.
    visit("arena");  // as the menu bar's tab opens it
    EXPECT_EQ(received("api/get_opponents"), 2);
    EXPECT_EQ(clicks(), 2);
    EXPECT_DOUBLE_EQ(listView()->y(), top) << "a new list starts at the top";
}

TEST_F(Arena, ARowsAttackFightsAtOnceAndALostFightShowsItsBanner) {
    struct Case {
        const char* name;
        bool disarmed;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {"won", false, {"You Win!", "Take", "Trash it!"}, {"Message"}},
        {"lost", true, {"You Lose", "Message", "Add Favorite"}, {"Take", "Trash it!", "Attack"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control("/_control/reset");
        // Unlike in the difficulty test, the player is not fetched again. The swap is known to the
        // server alone, and that is enough to lose the fight.
        if (c.disarmed) {
            server().payload("api/swap_stash", {{"usertrinkles", "101,102"}});
        }
        visit("arena");
        tapImage("images/buttons/list_detailattack_UP.png");
        awaitReplies(*this);
        ASSERT_EQ(globalRegistry.current_page_name, "opponent_detail");
        // Both rounds expect 1, which holds because the reset at the start of the round also
        // clears the requests counted.
        EXPECT_EQ(received("api/fight"), 1);
        for (const char* text : c.shown) {
            EXPECT_TRUE(showing(text)) << text;
        }
        for (const char* text : c.hidden) {
            EXPECT_EQ(countTexts(text), 0) << text;
        }
        // Which taunt appears is not fixed, so one showing from the whole list is accepted.
        if (c.disarmed) {
            const auto& taunts = GamePages::OpponentTaunts();
            EXPECT_TRUE(std::any_of(taunts.begin(), taunts.end(),
                                    [&](const std::string& t) { return showing(t); }));
        }
    }
}

TEST_F(Arena, AReopenWithoutItsListLeavesForHomeButABackNavigationFetchesIt) {
    const struct {
        const char* page;
        const char* action;
        const char* kept;
        const char* shown;  // once fetched
    } cases[] = {
        {"favorites", "api/favorites_get", "favorites", "No Favorites Yet"},
        {"fight_history", "api/fight_history", "fight_history", "No History"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // With the key gone, api_call claims a list that is not there. The first half must end at
        // home with no request; adding backtracking to the same parameters must send one.
        user::info.erase(c.kept);
        GamePages::ChangePage(c.page, std::make_shared<json>(json{{"api_call", true}}));
        awaitReplies(*this);
        EXPECT_EQ(globalRegistry.current_page_name, "home");
        EXPECT_TRUE(showing("Invalid response from server"));
        EXPECT_EQ(received(c.action), 0);
        // Closes the error message so that it does not stay over the page opened next.
        GameUtils::KillModal();

        GamePages::ChangePage(
            c.page, std::make_shared<json>(json{{"api_call", true}, {"backtracking", true}}));
        awaitReplies(*this);
        EXPECT_EQ(received(c.action), 1);
        EXPECT_EQ(globalRegistry.current_page_name, c.page);
        EXPECT_TRUE(showing(c.shown));
    }
}

TEST_F(Arena, AReplyForAListPageThePlayerHasLeftChangesNothing) {
    struct Case {
        const char* page;
        const char* action;
        const char* kept;  // the record's key the reply would fill
        bool fails;
    };
    const Case cases[] = {
        {"arena", "api/get_opponents", "opponents", false},
        {"favorites", "api/favorites_get", "favorites", false},
        {"fight_history", "api/fight_history", "fight_history", false},
        {"arena", "api/get_opponents", "opponents", true},
        {"fight_history", "api/fight_history", "fight_history", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.fails ? " failing" : ""));
        // An absent key beforehand lets the check at the end prove that the late reply stored
        // nothing.
        user::info.erase(c.kept);
        if (c.fails) {
            // The fault hits one request of this action. The %20 in the address reads as a space,
            // so the message to look for is \"Arena closed\".
            control(std::string("/_control/fault?action=") + c.action +
                    "&kind=error&count=1&error=Arena%20closed");
        }
        // No time passes between the two changes, so the request is still open when mainpage takes
        // over and its reply finds the player elsewhere.
        GamePages::ChangePage(c.page, std::make_shared<json>(json::object()));
        GamePages::ChangePage("mainpage", std::make_shared<json>(json::object()));
        awaitReplies(*this);
        EXPECT_EQ(globalRegistry.current_page_name, "mainpage");
        EXPECT_FALSE(user::info.contains(c.kept));
        EXPECT_FALSE(showing("Arena closed"));
    }
}

}  // namespace
