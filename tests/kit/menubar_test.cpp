/*
 * Checks the bottom tab bar: which tabs it has, where they lie, which one is lit and what page
 * each opens. The tests write the player's stats and the current page name into shared globals,
 * then ask GameUtils for the tab list, the bar or a tab's target. The globals must be set before
 * the call whose answer depends on them, and the table tests build a new ScreenFixture for each
 * row before doing so. Two tests go further, through pages built by stub builders: one taps tabs
 * and reads the recorded visits, the other draws the stage and reads pixels.
 */
#include "kit/menubar.hpp"
#include "engine/sdl/offscreen.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace display = engine::display;
using nlohmann::json;
using testsupport::ScreenFixture;
using testsupport::setStats;

// A null mode gives a record with no mode field at all, so those rows test a missing mode, not one
// stored as null.
json modeStats(const json& mode) {
    return mode.is_null() ? json::object() : json{{"mode", mode}};
}

TEST(MenuBar, TabsAndWidthsFollowTheMode) {
    struct Case {
        json mode;
        std::vector<std::string> tabs;
    };
    const std::vector<std::string> beginner = {"home", "rakkle", "chat", "more"};
    // A missing mode gets the same four tabs as mode 0; only mode 1 brings in the arena and the
    // guild.
    const Case cases[] = {
        {nullptr, beginner},
        {0, beginner},
        {1, {"home", "rakkle", "arena", "chat", "guild", "more"}},
        // Neither beginner nor full mode: the beginner's tabs, still filling the bar.
        {-1, beginner},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        setStats(modeStats(c.mode));
        SCOPED_TRACE(c.mode.dump());
        EXPECT_EQ(GameUtils::GetButtonBarTabs(), c.tabs);

        auto bar = GameUtils::GetButtonBar();
        ASSERT_EQ(bar->numChildren(), c.tabs.size());
        // The tabs share the 320 width equally: four tabs get 80 each, six about 53.3.
        double w = 320.0 / static_cast<double>(c.tabs.size());
        for (std::size_t k = 0; k < c.tabs.size(); ++k) {
            auto bounds = bar->child(k)->contentBounds();
            EXPECT_NEAR(bounds.xMin, static_cast<double>(k) * w, 1e-9);
            // The first tab is 2 wider than its share while the second still starts at w, so they
            // overlap. With four tabs, home spans 0 to 82 and the next begins at 80.
            EXPECT_NEAR(bounds.xMax - bounds.xMin, k == 0 ? w + 2 : w, 1e-9);
            EXPECT_NEAR(bounds.yMin, bar->child(0)->contentBounds().yMin, 1e-9);
        }
        EXPECT_NEAR(bar->contentBounds().yMax, 480, 1e-9);
        // A tab is a group whose first child is its unpressed image; the casts are needed because
        // child() gives the general display type.
        auto first = std::dynamic_pointer_cast<display::Image>(
            std::dynamic_pointer_cast<display::Group>(bar->child(0))->child(0));
        EXPECT_EQ(first->path(), "images/buttons/menubar_home_UP.png");
    }
}

TEST(MenuBar, RakkleTabSearchesOnlyOnRakkleOrForABeginnerShortOfTheGoals) {
    struct Case {
        const char* page;
        json mode;
        json summary;
        bool no_rakkle;
    };
    // Both counts equal the thresholds set below, so reaching a goal exactly counts as met;
    // goalsShort misses by one trophy.
    const json goalsMet = {{"num_total", 5}, {"num_sets", 1}};
    const json goalsShort = {{"num_total", 4}, {"num_sets", 1}};
    // no_rakkle is false on the rakkle page whatever the row's mode. From home it is false only in
    // mode 0 or with no mode, while the goals are unmet or there is no summary. Mode -1 shows the
    // beginner's tabs yet does not get this beginner's exception.
    const Case cases[] = {
        {"rakkle", 1, nullptr, false},  {"home", 1, nullptr, true},
        {"home", 0, goalsShort, false}, {"home", nullptr, nullptr, false},
        {"home", 0, goalsMet, true},    {"rakkle", 0, goalsMet, false},
        {"home", -1, nullptr, true},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        GameContent::info = {{"beginner_mode_trophies", 5}, {"beginner_mode_sets", 1}};
        setStats(modeStats(c.mode));
        if (!c.summary.is_null()) {
            user::info["summary"] = c.summary;
        }
        globalRegistry.current_page_name = c.page;
        auto target = GameUtils::GetButtonBarTarget("rakkle");
        EXPECT_EQ(target.page_name, "rakkle");
        ASSERT_TRUE(target.params);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(*target.params, (json{{"no_rakkle", c.no_rakkle}}))
            << c.page << " mode " << c.mode << " summary " << c.summary;
    }
}

TEST(MenuBar, GuildTabOpensTheOwnHallOrTheList) {
    struct Case {
        json guildid;
        const char* page;
        const char* opens;
    };
    // With a guild, the tab leads to the hall, except from the hall itself, where it leads to the
    // list. Without one it targets the list even when the list is already on show.
    const Case cases[] = {
        {12, "home", "guild_detail"},          {12, "guild_list", "guild_detail"},
        {12, "guild_detail", "guild_list"},    {nullptr, "home", "guild_list"},
        {nullptr, "guild_list", "guild_list"},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        json stats = {{"mode", 1}};
        if (!c.guildid.is_null()) {
            stats["guildid"] = c.guildid;
        }
        setStats(stats);
        globalRegistry.current_page_name = c.page;
        auto target = GameUtils::GetButtonBarTarget("guild");
        EXPECT_EQ(target.page_name, c.opens) << c.page;
        if (target.page_name == "guild_detail") {
            EXPECT_EQ(*target.params, (json{{"guild_id", 12}}));
        }
    }
}

TEST(MenuBar, TabOfThePageOnShowOpensNothing) {
    struct Case {
        const char* tab;
        const char* page;
    };
    // A tab's name and its page's name can differ: chat opens talk, and more opens mainpage.
    for (const Case& c : {Case{"home", "home"}, Case{"arena", "arena"}, Case{"chat", "talk"},
                          Case{"more", "mainpage"}}) {
        ScreenFixture screen;
        globalRegistry.current_page_name = c.page;
        EXPECT_TRUE(GameUtils::GetButtonBarTarget(c.tab).page_name.empty()) << c.tab;
        // Asking again from another page shows that the empty name came from the current page, not
        // from a tab without a target.
        globalRegistry.current_page_name = "store";
        EXPECT_EQ(GameUtils::GetButtonBarTarget(c.tab).page_name, c.page) << c.tab;
    }
}

TEST(MenuBar, TappingATabOpensItsPageWithItsParams) {
    ScreenFixture screen;
    // The guild id is text here, and the visit below must receive it as text, not as the number 7.
    setStats({{"mode", 1}, {"guildid", "7"}});
    screen.stubPage("home", [](display::Group& page) { page.insert(GameUtils::GetButtonBar()); });
    screen.stubPages({"rakkle", "guild_detail"});
    screen.open("home");

    screen.tapImage("images/buttons/menubar_rakkle_UP.png");
    screen.harness().advance(300);
    ASSERT_EQ(screen.visits.back().name, "rakkle");
    EXPECT_EQ(field(*screen.visits.back().params, "no_rakkle"), true);

    screen.open("home");
    screen.tapImage("images/buttons/menubar_guild_UP.png");
    screen.harness().advance(300);
    ASSERT_EQ(screen.visits.back().name, "guild_detail");
    EXPECT_EQ(field(*screen.visits.back().params, "guild_id"), "7");

    // Counted before home is reopened, so that opening accounts for the one extra visit expected
    // below; a second would mean the tap opened something.
    std::size_t pages = screen.visits.size();
    screen.open("home");
    screen.tapImage("images/buttons/menubar_home_UP.png");
    screen.harness().advance(300);
    EXPECT_EQ(screen.visits.size(), pages + 1) << "the home tab on home opens nothing";
}

TEST(MenuBar, CurrentAreaShowsItsPressedImage) {
    struct Case {
        const char* page;
        json mode;
        const char* lit;  // null: no tab lit
    };
    // In mode 0 the bar has no guild tab, so guild_list lights nothing. On home the home tab stays
    // unlit too.
    const Case cases[] = {{"rakkle", 1, "rakkle"},
                          {"guild_detail", 1, "guild"},
                          {"guild_list", 1, "guild"},
                          {"guild_list", 0, nullptr},
                          {"home", 1, nullptr}};
    for (const Case& c : cases) {
        ScreenFixture screen;
        setStats({{"mode", c.mode}});
        globalRegistry.current_page_name = c.page;
        // The returned bar is not kept, since the images are looked up through the screen.
        GameUtils::GetButtonBar();
        for (const auto& tab : GameUtils::GetButtonBarTabs()) {
            // The pressed image exists in unlit tabs as well, at alpha 0, so the lookup must not
            // skip invisible images.
            auto pressed = screen.imageAtAnyAlpha("images/buttons/menubar_" + tab + "_DN.png");
            ASSERT_NE(pressed, nullptr);
            // The null check comes first because comparing a std::string with a null pointer is
            // undefined.
            bool lit = c.lit != nullptr && tab == c.lit;
            EXPECT_EQ(pressed->alpha(), lit ? 1 : 0) << c.page << " " << tab;
        }
    }
}

TEST(MenuBar, OnAnIpadTabsKeepWidthAndBottomAtNinetyPercentHeight) {
    // Returns the bounds by value, as the screen and its bar belong to a fixture that ends with
    // the call.
    auto tabBounds = [](const char* device) {
        ScreenFixture screen({.device = *engine::system::profileNamed(device)});
        setStats({{"mode", 1}});
        auto bar = GameUtils::GetButtonBar();
        std::vector<display::Bounds> bounds;
        for (const auto& tab : bar->children()) {
            bounds.push_back(tab->contentBounds());
        }
        return bounds;
    };
    auto phone = tabBounds("iphone");
    auto ipad = tabBounds("ipad");
    ASSERT_EQ(phone.size(), ipad.size());
    for (std::size_t k = 0; k < phone.size(); ++k) {
        EXPECT_NEAR(ipad[k].xMin, phone[k].xMin, 1e-9);
        EXPECT_NEAR(ipad[k].xMax, phone[k].xMax, 1e-9);
        // The tallest tab (home) ends on the screen's bottom, the others as far above it as
        // on a phone, shrunk alike.
        const double bottom = 480;  // the fixtures' screen
        // Distances from the bottom shrink by the same factor as heights: a tab 50 high ending 10
        // above the bottom on a phone is 45 high and ends 9 above it here.
        EXPECT_NEAR(bottom - ipad[k].yMax, 0.9 * (bottom - phone[k].yMax), 1e-9);
        EXPECT_NEAR(ipad[k].yMax - ipad[k].yMin, 0.9 * (phone[k].yMax - phone[k].yMin), 1e-9);
    }
}

// Drawn in a page, under the aprons the router adds: each tab's lowest whole rows, under its
// middle, are the tab's and never black. Below a shorter tab the page's backdrop shows, whose
// colour is drawn at random and may be black.
TEST(MenuBar, OnAnIpadNothingBlackLiesUnderTheBar) {
    ScreenFixture screen({.device = *engine::system::profileNamed("ipad")});
    setStats({{"mode", 1}});
    // Declared outside the builder, which fills it through the reference capture; it stays null
    // until the page is opened.
    std::shared_ptr<display::Group> bar;
    screen.stubPage("home", [&bar](display::Group& page) {
        bar = GameUtils::GetButtonBar();
        page.insert(bar);
    });
    screen.open("home");
    auto tab = screen.image("images/buttons/menubar_home_UP.png");
    ASSERT_NE(tab, nullptr);
    EXPECT_NEAR(tab->contentBounds().yMax, gameHeight(), 1e-9) << "a gap under the bar";
    engine::sdl::OffscreenRenderer picture(display::stage(), 1);
    picture.draw(display::stage());
    // Without this count, a bar with no children would pass the loop below unchecked.
    ASSERT_EQ(bar->children().size(), 6u);
    for (const auto& button : bar->children()) {
        const auto bounds = button->contentBounds();
        const int x = static_cast<int>((bounds.xMin + bounds.xMax) / 2);
        const int bottom = static_cast<int>(bounds.yMax);
        // The cast drops a partly covered last row: a tab ending at 470.7 is checked on rows 464
        // to 469.
        for (int y = bottom - 6; y < bottom; ++y) {
            EXPECT_NE(picture.pixel(x, y), 0xFF000000u) << "black at " << x << "," << y;
        }
    }
}

}  // namespace
