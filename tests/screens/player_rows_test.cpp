// The player rows of the leaderboards and the player list: a row opens the opponent screen in its
// list's mode with the entry; in full mode each row's attack button fights that player, a refused
// fight leaving the list in place, and a beginner gets no attack buttons; a row shows its totals
// only with a trinkle equipped.
#include "kit/ranked-rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

constexpr const char* kAttack = "images/buttons/list_detailattack_UP.png";

class PlayerRows : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    PlayerRows() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"opponent_detail"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Opens the list the way its callers do.
    void openList(const std::string& page) {
        if (page == "user_list") {
            UserUtils::SearchUsers("m");
        } else {
            GamePages::ChangePage(page, std::make_shared<json>(json::object()));
        }
        awaitReplies(*this);
        ASSERT_EQ(globalRegistry.current_page_name, page);
    }
    // The attack button on the row of the name: the one nearest it.
    engine::display::ObjectPtr attackOf(const std::string& name) {
        double y = harness().findText(name)->contentBounds().yMin;
        auto buttons = images(kAttack);
        auto nearest = std::min_element(buttons.begin(), buttons.end(), [&](auto& a, auto& b) {
            return std::abs(a->contentBounds().yMin - y) < std::abs(b->contentBounds().yMin - y);
        });
        return nearest == buttons.end() ? nullptr : *nearest;
    }
};

struct ListCase {
    const char* page;
    const char* mode;  // the opponent screen's mode a row opens
};
const ListCase kLists[] = {
    {"leaderboard", "leaderboard"},
    {"leaderboard_strength", "scouting"},
    {"user_list", "scouting"},
};

TEST_F(PlayerRows, ABeginnersRowOpensTheOpponentScreenInTheListsModeWithoutAttackButtons) {
    for (const ListCase& c : kLists) {
        visits.clear();
        openList(c.page);
        EXPECT_TRUE(images(kAttack).empty()) << c.page;
        screens_test::tapInList(*this, harness().findText("[FOG] tomas"));
        awaitReplies(*this);
        ASSERT_EQ(opened().size(), 1u) << c.page;
        EXPECT_EQ(opened()[0].name, "opponent_detail");
        const json params = opened()[0].params;
        EXPECT_EQ(params["mode"], c.mode) << c.page;
        EXPECT_EQ(params["opponent"]["user_data"]["user_name"], "tomas") << c.page;
        EXPECT_EQ(params["opponent"]["guild_shortname"], "FOG") << c.page;
    }
}

TEST_F(PlayerRows, InFullModeAttackFightsThatPlayerAndARefusalLeavesTheListInPlace) {
    user::info["data"]["mode"] = 1;
    for (const ListCase& c : kLists) {
        visits.clear();
        openList(c.page);
        EXPECT_EQ(images(kAttack).size(), 2u) << c.page;

        screens_test::tapInList(*this, attackOf("mira"));
        awaitReplies(*this);
        EXPECT_EQ(globalRegistry.current_page_name, c.page);
        EXPECT_TRUE(showing("You can't fight yourself")) << c.page;
        GameUtils::KillModal();

        screens_test::tapInList(*this, attackOf("[FOG] tomas"));
        awaitReplies(*this);
        EXPECT_EQ(screens_test::lastParamsOf(*this, "api/fight")["id"], "2") << c.page;
        ASSERT_FALSE(opened().empty()) << c.page;
        EXPECT_EQ(opened().back().name, "opponent_detail");
        EXPECT_EQ(opened().back().params["mode"], "fight_result") << c.page;
        EXPECT_EQ(opened().back().params["opponent"]["user_data"]["id"], 2) << c.page;
    }
}

TEST(PlayerRowTotals, ShowOnlyWhenATrinkleIsEquipped) {
    testsupport::ScreenFixture screen;
    GamePages::registerScreens();
    struct Case {
        const char* equipped;
        json map;  // null: no map at all
        int totals;
    } cases[] = {
        {"no map", nullptr, 0},
        {"an empty map", json::object(), 0},
        {"an empty map sent as a list", json::array(), 0},
        {"one trinkle", {{"5", {{"attack", 3}, {"defense", 4}}}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipped);
        json entry = {{"user_data", {{"id", 9}, {"user_name", "Brosk"}}}};
        if (!c.map.is_null()) {
            entry["user_items_equipped"] = c.map;
        }
        screen.open("user_list", {{"users", {entry}}, {"type", "Found"}});
        ASSERT_TRUE(screen.showing("Brosk"));
        EXPECT_EQ(screen.countTexts("3 :A") + screen.countTexts("4 :D"), c.totals);
        EXPECT_FALSE(screen.showing("0 :A"));
    }
}

}  // namespace
