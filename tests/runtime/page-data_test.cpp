/*
 * Checks the table of page settings and two things that follow from it. GetPageData gives title,
 * depth and flags for a page name, CheckSlideLeft picks the direction of a page change, and
 * CleanTempVariables drops short-lived data on arrival at a page. The last two read the page names
 * from globalRegistry, so the tests set those first. The TempData fixture refills the player
 * record and the temp lists before each run.
 */
#include "runtime/page-data.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;

TEST(PageTable, RowsAndDefaults) {
    struct Case {
        // Optional because a lookup may come without a page name. An absent name and an empty one
        // both get the default row: no title, depth 4, all flags false.
        std::optional<std::string> name;
        const char* title;
        int depth;
        bool back, refresh, clean;
        // The one list that survives cleaning on this page: saveTemp names a member of the player
        // record, saveGlobalTemp a key of globalTempData.
        std::optional<std::string> saveTemp, saveGlobalTemp;
    };
    // Every row of the table, then names without a row.
    const Case cases[] = {
        {"home", "Drossmoor", 1, true, true, true, {}, {}},
        {"mainpage", "More", 15, true, true, true, {}, {}},
        {"settings", "User Settings", 4, true, false, true, {}, "notification_options"},
        {"user_list", "Users", 4, true, false, false, {}, {}},
        {"stash", "Duffel Bag", 3, true, true, false, {}, {}},
        {"rakkle", "Rakkle Trinkle", 3, true, true, false, {}, {}},
        {"talk", "Communicate", 3, false, false, false, {}, {}},
        {"rakkle_travel", "Travel", 4, false, false, false, {}, {}},
        {"leaderboard", "Leaders", 4, true, false, false, {}, {}},
        {"leaderboard_strength", "Strength Leaders", 4, true, false, false, {}, {}},
        {"leaderboard_guild", "Guild Leaders", 4, true, false, false, {}, {}},
        {"webview", "", 3, true, false, false, {}, {}},
        {"town", "The Town", 3, false, true, true, "villagers", {}},
        {"arena", "The Arena", 3, false, true, true, "opponents", {}},
        {"fight_history", "Fight History", 4, false, true, false, {}, {}},
        {"achievements", "Achievements", 4, true, false, false, {}, {}},
        {"guild_list", "Guilds", 4, true, false, false, {}, {}},
        {"store", "General Store", 3, true, false, false, {}, {}},
        {"workbench", "Workbench", 4, true, false, false, {}, {}},
        {"messaging", "Messages", 4, true, true, false, {}, {}},
        {"trade_messaging", "Trades", 5, true, false, false, {}, {}},
        {"trophies", "Trophies", 4, true, false, true, "trophies", {}},
        {"trophies_featured", "Featured Trophies", 5, true, false, false, {}, {}},
        {"favorites", "Favorites", 4, true, false, false, {}, {}},
        {"manage_messages", "Messages", 10, true, false, false, {}, {}},
        {"manage_trades", "Trades", 7, true, false, false, {}, {}},
        {"opponent_detail", "Scouting Report", 8, true, false, false, {}, {}},
        {"guild_detail", "Guild Hall", 8, true, false, false, {}, {}},
        {"guild_monsters", "Guild Jobs", 10, true, false, false, {}, {}},
        {"guild_monster_summon", "Guild Job", 11, true, false, false, {}, {}},
        {"guild_monster_attack", "Guild Job", 12, true, false, false, {}, {}},
        {"guild_bank", "Guild Bank", 9, true, false, false, {}, {}},
        {"guild_warehouse", "Guild Warehouse", 9, true, false, false, {}, {}},
        {"guild_registry", "Guild Activity Log", 10, true, false, false, {}, {}},
        {"trinkleforsale", "Trinkle For Sale", 9, true, false, false, {}, {}},
        {"message_detail", "Message", 12, true, false, false, {}, {}},
        {"trinkle_detail", "Trinkle Detail", 9, true, false, false, {}, {}},
        {"trade_detail", "Trade Detail", 8, true, false, false, {}, {}},
        {"trinkle_history", "Trinkle History", 10, true, false, false, {}, {}},
        {"guild_forum", "Guild Lounge", 9, true, false, false, {}, {}},
        {"guild_thread", "Topic", 10, true, false, false, {}, {}},
        {"guild_solicitations", "Guild Membership", 9, true, false, false, {}, {}},
        {"guild_user_solicitations", "Guild Requests", 9, true, false, false, {}, {}},
        {"splash", "", 4, false, false, false, {}, {}},
        {"new_user", "", 4, false, false, false, {}, {}},
        {"", "", 4, false, false, false, {}, {}},
        {std::nullopt, "", 4, false, false, false, {}, {}},
    };
    // The whole row is compared for each page, so a change to the table in the game code has to be
    // made in the cases above as well.
    for (const Case& c : cases) {
        auto row = GameUtils::GetPageData(c.name);
        // Names the page in a failure message, with a readable word for the case that has no name.
        SCOPED_TRACE(c.name.value_or("(absent)"));
        EXPECT_EQ(row.title_text, c.title);
        EXPECT_EQ(row.depth_rank, c.depth);
        EXPECT_EQ(row.allow_backtrack, c.back);
        EXPECT_EQ(row.allow_refresh, c.refresh);
        EXPECT_EQ(row.clean_temp, c.clean);
        EXPECT_EQ(row.save_temp, c.saveTemp);
        EXPECT_EQ(row.save_global_temp, c.saveGlobalTemp);
    }
}

TEST(PageTable, EachLookupIsAFreshRow) {
    // Writes to the returned row and drops it. If lookups handed out a shared row, the new title
    // would show up in the next one.
    GameUtils::GetPageData("home").title_text = "changed";
    EXPECT_EQ(GameUtils::GetPageData("home").title_text, "Drossmoor");
}

// The expected values fit a comparison of depth ranks: left when the new page has the lower rank.
// From mainpage (15) to store (3) it is left, from home (1) to arena (3) it is not, and arena to
// store (3 and 3) is a tie and not left. With no previous page the default rank 4 applies, so home
// (1) is left.
TEST(PageTable, SlideLeftOnlyTowardsHome) {
    struct Case {
        std::optional<std::string> previous;
        const char* current;
        bool left;
    };
    const Case cases[] = {
        {"splash", "home", true},    {std::nullopt, "home", true}, {"arena", "store", false},
        {"mainpage", "store", true}, {"home", "arena", false},     {"store", "new_user", false},
    };
    for (const Case& c : cases) {
        globalRegistry.previous_page_name = c.previous;
        globalRegistry.current_page_name = c.current;
        EXPECT_EQ(GameUtils::CheckSlideLeft(), c.left)
            << c.previous.value_or("(absent)") << " -> " << c.current;
    }
}

class TempData : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameGlobals();
        // Three of the members are also named in tempData and so count as temporary; level is not
        // named there and has to survive on every page.
        user::info = {{"opponents", {1}}, {"buyables", {2}}, {"trophies", {3}}, {"level", 4}};
        // The name opponents is listed twice on purpose of the duplicate case: cleaning must cope
        // with a member that is already gone, and a page that saves the list keeps both entries.
        globalRegistry.tempData = {"opponents", "buyables", "opponents", "trophies"};
        globalRegistry.globalTempData = {{"notification_options", {{"mail", 1}}}, {"other", 1}};
    }
    // Cleaning looks at the current page name, so the name has to be set before the call, as on a
    // real arrival.
    void arriveOn(const std::string& page) {
        globalRegistry.current_page_name = page;
        GameUtils::CleanTempVariables();
    }
    Harness h;
};

// For arena, clean_temp is true and save_temp is opponents: buyables and trophies leave the
// record, opponents and level stay, and both globals go. For favorites clean_temp is false, so
// nothing is dropped.
TEST_F(TempData, CleaningPagesDropAllButTheirOwnList) {
    struct Case {
        const char* page;
        std::vector<std::string> tempData;
        std::vector<std::string> members;
        std::vector<std::string> globals;
    };
    const Case cases[] = {
        {"home", {}, {"level"}, {}},
        {"arena", {"opponents", "opponents"}, {"level", "opponents"}, {}},
        {"trophies", {"trophies"}, {"level", "trophies"}, {}},
        {"settings", {}, {"level"}, {"notification_options"}},
        {"favorites",
         {"opponents", "buyables", "opponents", "trophies"},
         {"buyables", "level", "opponents", "trophies"},
         {"notification_options", "other"}},
    };
    for (const Case& c : cases) {
        // The cases share one test body and cleaning deletes data, so each case refills everything
        // by calling SetUp again.
        SetUp();
        arriveOn(c.page);
        SCOPED_TRACE(c.page);
        EXPECT_EQ(globalRegistry.tempData, c.tempData);
        std::vector<std::string> members, globals;
        // Only the keys are collected. The JSON object iterates in key order, which is why the
        // expected members are written alphabetically.
        for (const auto& [key, value] : user::info.items()) {
            members.push_back(key);
        }
        for (const auto& [key, value] : globalRegistry.globalTempData.items()) {
            globals.push_back(key);
        }
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(globals, c.globals);
    }
}

// The page used here, favorites, has clean_temp false. The dead item must go all the same, so this
// pruning does not depend on the flag.
TEST_F(TempData, DestroyedDisplayItemsGoOnEveryPage) {
    auto energy = display::newText(nullptr, "5/10", 0, 0, display::kSystemFont, 12);
    auto gold = display::newText(nullptr, "0", 0, 0, display::kSystemFont, 12);
    globalRegistry.display_items["energy"] = energy;
    globalRegistry.display_items["requested_gold"] = gold;
    // The text is destroyed while its entry stays in display_items under requested_gold; of the
    // two entries only energy should be left after cleaning.
    gold->removeSelf();
    arriveOn("favorites");
    EXPECT_EQ(globalRegistry.display_items.size(), 1u);
    EXPECT_TRUE(globalRegistry.display_items.contains("energy"));
}

TEST_F(TempData, CleaningWithoutAPlayerRecordOnlyPrunesTheList) {
    // Before a player is loaded the record is JSON null, from which no member can be erased. The
    // list of names must still be emptied, and the record must stay null and not turn into an
    // empty object.
    user::info = nullptr;
    arriveOn("home");
    EXPECT_TRUE(globalRegistry.tempData.empty());
    EXPECT_TRUE(user::info.is_null());
}

}  // namespace
