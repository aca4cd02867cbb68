/*
 * Checks which page a tab opens, which tab is lit for a page, and how the earlier bar behaves on
 * screen. The first test feeds the same page and player stats to the live menu bar's decision and
 * to the earlier one and compares the page and parameters each returns. The second maps page names
 * to tabs. The last lets the router draw the bar, taps it and reads what the opened page received,
 * so stats and router have to be in place before the first page change.
 */
#include "earlier/nav-bar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier/pages.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
using json = nlohmann::json;
using testsupport::ScreenFixture;

// The menu bar of the live screens and the earlier tab bar share one decision: where they agree
// and where they part.
TEST(EarlierNavBar, TabsOpenTheMenuBarsPagesUnderTheirOwnRules) {
    // One tab pressed in one situation, with the answer of both bars. The live bar takes its own
    // short tab names, the earlier one the visible label, so a case holds both.
    struct Case {
        const char* label;
        const char* menuTab;
        const char* page;
        json stats;
        // What each bar opens ("" for nothing) and, for the rakkle tab, its no_rakkle.
        const char* menuOpens;
        // Set against the live answer for the same page and stats.
        const char* navOpens;
        json menuParams;
        json navParams;
    };
    const json full = {{"mode", 1}};
    const json member = {{"mode", 1}, {"guildid", 12}};
    const json beginner = {{"mode", 0}};
    const Case cases[] = {
        {"Home", "home", "store", full, "home", "home", nullptr, nullptr},
        {"Home", "home", "home", full, "", "home", nullptr, nullptr},
        {"Arena", "arena", "arena", full, "", "arena", nullptr, nullptr},
        {"Talk", "chat", "talk", full, "", "talk", nullptr, nullptr},
        {"More", "more", "home", full, "mainpage", "mainpage", nullptr, nullptr},
        {"More", "more", "mainpage", full, "", "mainpage", nullptr, nullptr},
        {"Rakkle",
         "rakkle",
         "home",
         full,
         "rakkle",
         "rakkle",
         {{"no_rakkle", true}},
         {{"no_rakkle", true}}},
        {"Rakkle",
         "rakkle",
         "rakkle",
         full,
         "rakkle",
         "rakkle",
         {{"no_rakkle", false}},
         {{"no_rakkle", false}}},
        {"Rakkle",
         "rakkle",
         "home",
         beginner,
         "rakkle",
         "rakkle",
         {{"no_rakkle", false}},
         {{"no_rakkle", true}}},
        {"Guilds",
         "guild",
         "home",
         member,
         "guild_detail",
         "guild_detail",
         {{"guild_id", 12}},
         {{"guild_id", 12}}},
        {"Guilds",
         "guild",
         "guild_detail",
         member,
         "guild_list",
         "guild_detail",
         nullptr,
         {{"guild_id", 12}}},
        {"Guilds", "guild", "home", full, "guild_list", "guild_list", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the stats and page name of one case from reaching the
        // next.
        ScreenFixture screen;
        GameContent::info = {{"beginner_mode_trophies", 5}, {"beginner_mode_sets", 1}};
        testsupport::setStats(c.stats);
        // Both decisions depend on the page being left, so it is set by hand here without opening
        // it.
        globalRegistry.current_page_name = c.page;
        auto menu = GameUtils::GetButtonBarTarget(c.menuTab);
        auto nav = earlier::GameUtils::NavBarTarget(c.label);
        EXPECT_EQ(menu.page_name, c.menuOpens) << c.label << " on " << c.page;
        EXPECT_EQ(nav.page_name, c.navOpens) << c.label << " on " << c.page;
        // A target without parameters is turned into null JSON, which matches the nullptr written
        // in the table.
        EXPECT_EQ(menu.params ? *menu.params : json(), c.menuParams) << c.label << " on " << c.page;
        EXPECT_EQ(nav.params ? *nav.params : json(), c.navParams) << c.label << " on " << c.page;
    }
}

// The names are matched as the router leaves them: "main" lights More, while the requested name
// "mainpage" lights nothing. Pages outside the tabs give an empty label.
TEST(EarlierNavBar, ATabIsSelectedOnItsOwnPagesAndMoreOnTheMenuAndTheWebView) {
    struct Case {
        const char* page;
        const char* selected;
    };
    const Case cases[] = {
        {"home", "Home"}, {"rakkle", "Rakkle"},       {"arena", "Arena"},
        {"talk", "Talk"}, {"guild_detail", "Guilds"}, {"guild_list", "Guilds"},
        {"main", "More"}, {"webview", "More"},        {"store", ""},
        {"mainpage", ""}, {"rakkle_travel", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(earlier::GameUtils::NavBarSelected(c.page), c.selected) << c.page;
    }
}

earlier::GamePages::PageGroup blank(const PageParams&) {
    return {.group = display::newGroup()};
}

// Keeps the parameters of each opening across the router's plain function call; the test empties
// it before use.
std::vector<json>& rakkleVisits() {
    static std::vector<json> visits;
    return visits;
}

// Reads the parameters without a check, so this page has to be opened with some, as the Rakkle tab
// does.
earlier::GamePages::PageGroup rakkle(const PageParams& params) {
    rakkleVisits().push_back(*params);
    return blank(params);
}

TEST(EarlierNavBar, SpansTheBottomAndATapOpensTheTabsPageThroughTheRouter) {
    ScreenFixture screen;
    rakkleVisits().clear();
    testsupport::setStats({{"mode", 1}});
    const earlier::GamePages::PageEntry pages[] = {{"home", blank}, {"rakkle", rakkle}};
    earlier::GamePages::UseRouter(pages);
    earlier::GamePages::ChangePage("home");
    screen.harness().advance(300);

    // The bar is held weakly, so the lock also proves that it is alive on the page just opened.
    auto bar = earlier::GameUtils::navBarState().nav_bar.lock();
    ASSERT_TRUE(bar);
    auto bounds = bar->contentBounds();
    EXPECT_DOUBLE_EQ(bounds.yMin, gameHeight() - 45);
    EXPECT_DOUBLE_EQ(bounds.yMax, gameHeight());
    EXPECT_DOUBLE_EQ(bounds.xMax - bounds.xMin, gameWidth());

    // Six equal tabs have their centres at odd twelfths of the width. Three twelfths is the middle
    // of the second tab: at a width of 320 the tap lands at 80, between 53 and 107. Twenty above
    // the bottom is inside the bar's height of 45.
    screen.harness().tapAt(gameWidth() / 12 * 3, gameHeight() - 20);
    screen.harness().advance(300);
    // Stops the test before the first visit is read from a list that might be empty.
    ASSERT_EQ(rakkleVisits().size(), 1u);
    // A full-mode player arriving from "home" gets true, as in the table above.
    EXPECT_EQ(field(rakkleVisits()[0], "no_rakkle"), true);
    EXPECT_EQ(earlier::GameUtils::NavBarSelected(globalRegistry.current_page_name), "Rakkle");
}

}  // namespace
