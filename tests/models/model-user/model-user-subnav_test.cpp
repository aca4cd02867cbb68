/*
 * Checks the player-mode tests, the potion lookups and the builders of the leaderboard, guild
 * registry and arena link strips. All of them read global state: the player in user::info, the
 * settings in GameContent::info and the current page in globalRegistry. A test therefore creates
 * its ScreenFixture first, fills in that state and only then calls the function. The builders
 * return plain links with a label and an active mark, which SubnavEntries() turns into entries
 * that can be pressed.
 */
#include "kit/subnav.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/loose-record.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testsupport::ScreenFixture;
using testsupport::setStats;

struct Shown {
    std::vector<std::string> labels;
    std::vector<bool> active;
};

// Splits the links into two parallel lists, so that labels and marks can each be compared with a
// plain vector. The same index means the same link in both.
Shown shown(const std::vector<UserUtils::SubnavLink>& entries) {
    Shown s;
    for (const auto& e : entries) {
        s.labels.push_back(e.label);
        s.active.push_back(e.active);
    }
    return s;
}

TEST(ModeTests, BeginnerFullAndNeither) {
    struct Case {
        json stats;
        bool beginner, full;
    };
    // A missing mode counts as 0 and so as beginner. Full mode takes 2 as well as the text "1",
    // while -1 is neither, so one test is not the negation of the other.
    const Case cases[] = {
        {json::object(), true, false},  {{{"mode", 0}}, true, false},
        {{{"mode", 2}}, false, true},   {{{"mode", "1"}}, false, true},
        {{{"mode", -1}}, false, false},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        setStats(c.stats);
        EXPECT_EQ(user::isBeginnerMode(), c.beginner) << c.stats;
        EXPECT_EQ(user::isFullMode(), c.full) << c.stats;
    }
}

TEST(ModeTests, ReadyToLeaveBeginnerModeNeedsASummaryMeetingTheGoals) {
    struct Case {
        json mode;
        json summary;
        bool ready;
    };
    // The goals are 3 trophies and 1 set, and both must be met: 3 and 1 just pass, 2 and 1 or 9
    // and 0 do not. A player already in mode 1 is not ready, whatever the totals.
    const Case cases[] = {
        {0, nullptr, false},
        {0, {{"num_total", 3}, {"num_sets", 1}}, true},
        {0, {{"num_total", 2}, {"num_sets", 1}}, false},
        {0, {{"num_total", 9}, {"num_sets", 0}}, false},
        {1, {{"num_total", 9}, {"num_sets", 9}}, false},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        GameContent::info = {{"beginner_mode_trophies", 3}, {"beginner_mode_sets", 1}};
        setStats({{"mode", c.mode}});
        // A null row leaves the key out entirely, which tests a player whose summary has not been
        // loaded.
        if (!c.summary.is_null()) {
            user::info["summary"] = c.summary;
        }
        EXPECT_EQ(user::isReadyToLeaveBeginnerMode(), c.ready) << c.summary;
    }
}

TEST(KitLookups, EquippedKitFirstAndTypesAsText) {
    ScreenFixture screen;
    // Type 20000 is both equipped as text (id 5) and stashed as a number (id 8). The expected 5
    // shows that equipped trinkles are searched first and that text matches. Type 20001 exists
    // only in the stash, so that lookup has to go on to it.
    user::info = {{"items_equipped",
                   {{"5", {{"id", 5}, {"trinkletypeid", "20000"}}},
                    {"6", {{"id", 6}, {"trinkletypeid", 300}}}}},
                  {"items_stashed",
                   {{"8", {{"id", 8}, {"trinkletypeid", 20000}}},
                    {"9", {{"id", 9}, {"trinkletypeid", 20001}}}}}};
    EXPECT_EQ(user::researchPotionId(), 5);
    EXPECT_EQ(user::repairPotionId(), 9);
    // An empty stash may be an array instead of a record. The lookup must then give null.
    user::info["items_stashed"] = json::array();
    EXPECT_TRUE(user::repairPotionId().is_null());
}

TEST(LeaderboardSubnav, EntriesByModeAndThePageOnShow) {
    struct Case {
        json mode;
        const char* page;
        json params;
        std::vector<std::string> labels;
        std::vector<bool> active;
    };
    const std::vector<std::string> two = {"leaderbrd_strength", "leaderbrd_trophies"};
    const std::vector<std::string> three = {"leaderbrd_strength", "leaderbrd_trophies",
                                            "leaderbrd_guild"};
    // Mode 0 has no guild link. The guild and trophy links share the page "leaderboard", and only
    // the mode parameter "guilds" tells which of them is active.
    const Case cases[] = {
        {0, "leaderboard", json::object(), two, {false, true}},
        {1, "leaderboard", json::object(), three, {false, true, false}},
        {1, "leaderboard", {{"mode", "guilds"}}, three, {false, false, true}},
        {1, "leaderboard_strength", json::object(), three, {true, false, false}},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        setStats({{"mode", c.mode}});
        globalRegistry.current_page_name = c.page;
        globalRegistry.current_page_params = std::make_shared<json>(c.params);
        auto s = shown(UserUtils::LeaderboardSubnavEntries());
        EXPECT_EQ(s.labels, c.labels);
        EXPECT_EQ(s.active, c.active) << c.page << " " << c.params;
    }
}

TEST(GuildRegistrySubnav, EntriesFollowTheRoleFlags) {
    struct Case {
        json master, officer;
        std::vector<std::string> labels;
    };
    const std::vector<std::string> officerLabels = {
        "guildlog_sale", "guildlog_cashin", "guildlog_cashout", "guildlog_add", "guildlog_remove"};
    // Flags that are false and flags that are absent give different links: the guildbank pair for
    // the first, cashin and cashout for the second. Either role is enough for all five, and 1
    // counts as true.
    const Case cases[] = {
        {false, false, {"guildbank_viewdeposit", "guildbank_viewwithdrw"}},
        {nullptr, nullptr, {"guildlog_cashin", "guildlog_cashout"}},
        {false, true, officerLabels},
        {1, 0, officerLabels},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        GameContent::info = {
            {"register_notetypes",
             {"salechange", "moneyin", "moneyout", "warehouseadd", "warehouseremove"}}};
        user::info = json::object();
        // Testing master alone is enough, because the table sets both flags to null together.
        if (!c.master.is_null()) {
            user::info["is_guild_master"] = c.master;
            user::info["is_guild_officer"] = c.officer;
        }
        globalRegistry.current_registry_subnav = "moneyout";
        auto entries = UserUtils::GuildRegistrySubnavEntries();
        auto s = shown(entries);
        EXPECT_EQ(s.labels, c.labels) << c.master << " " << c.officer;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The active note type is moneyout, whose link is labelled differently by role, so
            // both spellings are accepted.
            EXPECT_EQ(s.active[i],
                      s.labels[i].ends_with("cashout") || s.labels[i] == "guildbank_viewwithdrw");
        }
    }
}

TEST(GuildRegistrySubnav, AnEntryOpensTheLogOfItsNoteType) {
    ScreenFixture screen;
    screen.stubPages({"guild_registry"});
    user::info = {{"is_guild_master", false}, {"is_guild_officer", false}};
    auto entries = GameUtils::SubnavEntries(UserUtils::GuildRegistrySubnavEntries());
    // Fatal, because the next line indexes the second entry.
    ASSERT_EQ(entries.size(), 2u);
    entries[1].onPress();
    ASSERT_EQ(screen.visits.size(), 1u);
    EXPECT_EQ(field(*screen.visits[0].params, "notetype"), "moneyout");
}

TEST(ArenaSubnav, MarksThePageOnShow) {
    ScreenFixture screen;
    screen.stubPages({"fight_history"});
    globalRegistry.current_page_name = "favorites";
    auto s = shown(UserUtils::ArenaSubnavEntries());
    EXPECT_EQ(s.labels,
              (std::vector<std::string>{"arena_arena", "arena_favorite", "arena_history"}));
    EXPECT_EQ(s.active, (std::vector<bool>{false, true, false}));
    // Only fight_history is stubbed, as the third link is the only one pressed.
    GameUtils::SubnavEntries(UserUtils::ArenaSubnavEntries())[2].onPress();
    ASSERT_EQ(screen.visits.size(), 1u);
    EXPECT_EQ(screen.visits[0].name, "fight_history");

    // Kept in a variable so that the result lives until the image has been looked up. Passing true
    // selects the frame without a title.
    auto strip = UserUtils::GetArenaSubnav(true);
    EXPECT_NE(screen.image("images/menu_pages/subnav_frame_notitle.png"), nullptr);
}

}  // namespace
