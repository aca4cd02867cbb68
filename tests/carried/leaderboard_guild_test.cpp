// The leftover strength leaders page against a scripted server: its two passes, the empty veil
// with the strips still on show behind the list, and the rows that open a leader only from their
// detail button.
#include "carried/pages/leaderboard_guild.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/guard.hpp"
#include "kit/rarity.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class LeftoverStrengthBoard : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The page itself is real and registered under its own name; only the detail page it opens is
    // a stub. Stats for a player are set before the first visit.
    LeftoverStrengthBoard() {
        carried::pages::leaderboard_guild::registerPage();
        stubPages({"opponent_detail"});
        testsupport::setStats({{"id", 1}, {"mode", 1}});
    }

    // settle() lets a request, its reply and the reopening that follows run to the end, so tests
    // look at the final state of the page.
    void visit(json params = json::object()) {
        GamePages::ChangePage("leaderboard_strength", std::make_shared<json>(std::move(params)));
        settle();
    }

    // The id and name sit one level down in user_data, the shape used for ranked leaders and for
    // the hour and day leaders alike.
    static json leader(int id, const char* name) {
        return {{"user_data", {{"id", id}, {"user_name", name}}}};
    }
};

TEST_F(LeftoverStrengthBoard, EveryFreshVisitFetchesThenTheReplyReopensWithTheRankedRows) {
    // A stale list is in place before the visit. The page must fetch all the same and replace it,
    // which is why "old" must not be on show later.
    user::info["strength_leaders"] = json::array({leader(9, "old")});
    answer("api/leaders_attack_defense", {{"success", 1},
                                          {"data",
                                           {{"leaders", {leader(2, "tomas"), leader(3, "wren")}},
                                            {"cur_hour_leader", leader(2, "tomas")}}}});
    visit({{"rarity", "14"}});
    // Exactly one request is expected although the page is opened twice: the pass started by the
    // reply must not fetch again, or the page would reload without end.
    ASSERT_EQ(sent("api/leaders_attack_defense").size(), 1u);
    EXPECT_EQ(sent("api/leaders_attack_defense")[0]["rarity"], "14");
    EXPECT_EQ(globalRegistry.current_page_name, "leaderboard_strength");
    EXPECT_TRUE(showing("Current strength leaders"));
    EXPECT_FALSE(showing("old"));
    // The ranks are compared by their top edges, so "1." has to stand above "2." on screen.
    EXPECT_LT(harness().findText("1.")->contentBounds().yMin,
              harness().findText("2.")->contentBounds().yMin);
    EXPECT_TRUE(showing("Hour:"));
}

TEST_F(LeftoverStrengthBoard, AnEmptyBoardShowsTheVeilAndKeepsTheStripsBehindTheList) {
    struct Case {
        json rarity;
        const char* title;
        ColorTriple colour;
    };
    // The rarity sets both the wording and the colour. With null the board is the overall one in
    // the plain text colour; "14", given as text, reads as Limited and takes the colour of rarity
    // 14.
    const Case cases[] = {
        {nullptr, "No Overall leaders yet", cl_infotextdark},
        {"14", "No Limited leaders yet", *GameUtils::GetRarityColor(14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        user::info["strength_leaders"] = json::array();
        user::info["hill_kings"] = {{"day", leader(2, "tomas")}};
        // The api_call mark makes this the second pass, which draws from the user data without
        // asking the server. The check for no requests after the loop depends on it.
        visit({{"api_call", true}, {"rarity", c.rarity}});
        auto title = harness().findText(c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->color(), c.colour.color());
        EXPECT_TRUE(showing("Put some items in your trophy case to be the first!"));
        EXPECT_FALSE(showing("Current strength leaders"));
        EXPECT_EQ(image("images/menu_pages/items_bg_top.png"), nullptr);
        // The empty list does not hide the rest: the day's leader, the strength button and the
        // menu bar are still there.
        EXPECT_TRUE(showing("Day:"));
        EXPECT_NE(imageAtAnyAlpha("images/buttons/leaderbrd_strength_UP.png"), nullptr);
        EXPECT_FALSE(images("images/buttons/menubar_home_UP.png").empty());
    }
    EXPECT_TRUE(network().requests().empty());

    // Back to front: the strips come before the list.
    auto page = globalRegistry.current_page.lock();
    // Climbs from a nested object to its ancestor directly under the page and gives that one's
    // position, so objects at different depths can be compared. An object outside the page gives
    // 0.
    auto indexOf = [&](const engine::display::ObjectPtr& object) {
        for (auto* at = object.get(); at != nullptr; at = at->parent()) {
            if (at->parent() == page.get()) {
                return *page->indexOf(*at);
            }
        }
        return std::size_t{0};
    };
    EXPECT_LT(indexOf(harness().findText("Day:")), indexOf(listView()));
}

TEST_F(LeftoverStrengthBoard, ALeaderOpensOnlyFromTheDetailButton) {
    user::info["strength_leaders"] = json::array({leader(2, "tomas")});
    visit({{"api_call", true}});
    // The name is part of the row, so this tap lands on the row outside its detail button and must
    // leave the page as it is.
    harness().tap(harness().findText("tomas"));
    settle();
    EXPECT_TRUE(opened().empty()) << "the row itself is not tappable";
    EXPECT_TRUE(showing("Current strength leaders"));

    tapImage("images/buttons/list_detail_UP.png");
    settle();
    ASSERT_FALSE(opened().empty());
    EXPECT_EQ(opened().back().name, "opponent_detail");
    // The whole leader record goes along as the opponent. The way back carries the params of this
    // visit, and with api_call among them the return shows the list without a new fetch.
    EXPECT_EQ(opened().back().params, json({{"opponent", leader(2, "tomas")},
                                            {"mode", "scouting"},
                                            {"backtrack_page", "leaderboard_strength"},
                                            {"backtrack_params", {{"api_call", true}}}}));
}

// The page is registered as "leaderboard_strength", which differs from the module's name. Opening
// the latter must end in one caught error that names it, with no request sent.
TEST_F(LeftoverStrengthBoard, TheModulesOwnNameOpensNoPage) {
    std::vector<std::string> errors;
    testsupport::recordGuardErrors(errors);
    GamePages::ChangePage("leaderboard_guild", std::make_shared<json>());
    settle();
    // The recorder writes to a local list, so the guard is reset before the assertion, which could
    // leave the test early.
    engine::resetGuard();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("leaderboard_guild"), std::string::npos);
    EXPECT_TRUE(sent("api/leaders_attack_defense").empty());
}

}  // namespace
