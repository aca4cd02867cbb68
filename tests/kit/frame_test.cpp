/*
 * Checks the frame around a page: back button, top bar, background, stat strip, item panels and
 * aprons. Some tests open stub pages through the router, so that the back stack fills as it does
 * in play; others set the current page name by hand and call one builder directly. Results are
 * read from the objects on screen, from the returned group or from globalRegistry. That registry
 * and the player record are shared by everything here, so each test starts with a ScreenFixture of
 * its own or makes one per case.
 */
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace display = engine::display;
using nlohmann::json;
using testsupport::ScreenFixture;
using testsupport::setStats;

// Every page of these tests shows the top bar.
void framePages(ScreenFixture& screen, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        // The bar is made whenever the page is built, so its back button follows the stack at that
        // moment and not at registration.
        screen.stubPage(name, [](display::Group& page) { page.insert(GameUtils::GetTopBar()); });
    }
}

// Reduces the back stack to its page names, oldest entry first, so that it can be compared with a
// plain list.
std::vector<std::string> stackNames() {
    std::vector<std::string> names;
    for (const auto& entry : globalRegistry.backtrack_registry) {
        names.push_back(entry.page_name);
    }
    return names;
}

TEST(BackButton, FollowsTheBackStackAndThePageTable) {
    struct Case {
        std::vector<std::string> visits;
        std::optional<std::string> image;  // none: the inert placeholder
        std::string target;
    };
    // The image name is also part of the picture's path: "back" is expected as header_back_UP.png.
    // The last four pages have no target although home was visited before them, so a filled stack
    // alone does not give a button.
    const Case cases[] = {
        {{"splash", "home"}, "back", "splash"},
        {{"trinkle_detail"}, "home", "home"},
        {{"home", "mainpage", "settings"}, "more", "mainpage"},
        {{"home", "arena"}, std::nullopt, ""},
        {{"home", "talk"}, std::nullopt, ""},
        {{"home", "fight_history"}, std::nullopt, ""},
        {{"home", "rakkle_travel"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Each case expects a stack holding just its own visits, so the screen is made inside the
        // loop.
        ScreenFixture screen;
        framePages(screen, {"splash", "home", "mainpage", "settings", "trinkle_detail", "arena",
                            "talk", "fight_history", "rakkle_travel"});
        for (const auto& page : c.visits) {
            screen.open(page);
        }
        SCOPED_TRACE(c.visits.back());
        auto target = GameUtils::GetBackTarget();
        // Stops the test here on a mismatch, because target is dereferenced below and must not be
        // empty then.
        ASSERT_EQ(target.has_value(), c.image.has_value());
        if (c.image) {
            EXPECT_EQ(target->image, *c.image);
            EXPECT_EQ(target->page_name, c.target);
            EXPECT_NE(screen.image("images/buttons/header_" + *c.image + "_UP.png"), nullptr);
        } else {
            EXPECT_NE(screen.image("images/buttons/header_button_empty.png"), nullptr);
        }
    }
}

TEST(BackButton, BackFromHomeReopensSplashAsABackNavigation) {
    ScreenFixture screen;
    framePages(screen, {"splash", "home"});
    screen.open("splash");
    screen.open("home");
    // Copied while splash is still at the front of the stack. The copy shares the params object,
    // so the comparison below is of pointers: splash must be reopened with the very same object,
    // into which "backtracking" has been written.
    PageParams splashParams = globalRegistry.backtrack_registry.front().params;

    screen.tapImage("images/buttons/header_back_UP.png");
    screen.harness().advance(300);

    EXPECT_EQ(globalRegistry.current_page_name, "splash");
    EXPECT_EQ(screen.visits.back().params, splashParams);
    EXPECT_EQ(field(*splashParams, "backtracking"), true);
    // Going back removes home from the stack and adds no second entry for splash.
    EXPECT_EQ(stackNames(), std::vector<std::string>{"splash"});
    // The one sound belongs to the tap; opening the two pages played none.
    EXPECT_EQ(screen.played().size(), 1u);
}

TEST(BackButton, HomeButtonOfALonePageEmptiesTheStack) {
    ScreenFixture screen;
    framePages(screen, {"home", "trinkle_detail"});
    screen.open("trinkle_detail");

    screen.tapImage("images/buttons/header_home_UP.png");
    screen.harness().advance(300);

    EXPECT_EQ(globalRegistry.current_page_name, "home");
    // The lone page had nothing before it, so the button leads to home without leaving a way back,
    // and the new bar shows the empty picture.
    EXPECT_TRUE(globalRegistry.backtrack_registry.empty());
    EXPECT_FALSE(GameUtils::GetBackTarget());
    EXPECT_NE(screen.image("images/buttons/header_button_empty.png"), nullptr);
}

TEST(TopBar, TitleComesFromThePageTableUnlessGiven) {
    ScreenFixture screen;
    globalRegistry.current_page_name = "arena";
    auto bar = GameUtils::GetTopBar();
    EXPECT_NE(screen.harness().findText("The Arena"), nullptr);
    // The first bar has to leave the screen, or its title would still be found by the last check.
    bar->removeSelf();

    GameUtils::GetTopBar({{"title", "Inbox"}});
    EXPECT_NE(screen.harness().findText("Inbox"), nullptr);
    EXPECT_EQ(screen.harness().findText("The Arena"), nullptr);
}

TEST(TopBar, AnAlertTitleAndAHiddenBackButton) {
    ScreenFixture screen;
    screen.stubPages({"home", "mainpage", "settings"});
    for (const char* page : {"home", "mainpage", "settings"}) {
        screen.open(page);
    }
    // The three visits make sure there is a target, so a missing back picture in the loop can come
    // only from the options.
    ASSERT_TRUE(GameUtils::GetBackTarget());
    // The last case shows that hide_backtrack needs the boolean true, as the number 1 is ignored,
    // and that a colour of "good" keeps the ordinary title colour.
    struct Case {
        json options;
        bool alert, back;
    } const cases[] = {{nullptr, false, true},
                       {{{"color", "bad"}}, true, true},
                       {{{"hide_backtrack", true}}, false, false},
                       {{{"hide_backtrack", 1}, {"color", "good"}}, false, true}};
    for (const Case& c : cases) {
        auto bar = GameUtils::GetTopBar(c.options);
        auto title = screen.harness().findText("User Settings");
        ASSERT_NE(title, nullptr) << c.options;
        EXPECT_EQ(title->color(), (c.alert ? cl_alertheader : cl_infotext).color()) << c.options;
        EXPECT_EQ(screen.image("images/buttons/header_more_UP.png") != nullptr, c.back)
            << c.options;
        // Every bar here has the same title and picture, so one left behind would answer the next
        // case's searches.
        bar->removeSelf();
    }
}

TEST(TopBar, RefreshButtonOnlyWhereThePageAllowsIt) {
    struct Case {
        const char* page;
        const char* image;
    };
    const Case cases[] = {{"home", "images/buttons/header_refresh_UP.png"},
                          {"store", "images/buttons/header_button_blank.png"}};
    for (const Case& c : cases) {
        ScreenFixture screen;
        globalRegistry.current_page_name = c.page;
        GameUtils::GetTopBar();
        auto image = screen.image(c.image);
        ASSERT_NE(image, nullptr) << c.page;
        // The store's blank picture fills the same slot as the refresh button: 48 wide and flush
        // with the right edge, from 272 to 320.
        auto bounds = image->contentBounds();
        EXPECT_DOUBLE_EQ(bounds.xMax, 320);
        EXPECT_DOUBLE_EQ(bounds.xMax - bounds.xMin, 48);
    }
}

TEST(TopBar, RefreshFetchesThePlayerOnceWhileAFetchRuns) {
    ScreenFixture screen;
    // The silent reply keeps the first fetch open, so the second tap arrives while it runs. That
    // is also why the active flag is still set at the end.
    screen.network().script("", {.silent = true});
    framePages(screen, {"home"});
    screen.open("home");

    auto refresh = screen.image("images/buttons/header_refresh_UP.png");
    ASSERT_NE(refresh, nullptr);
    screen.harness().tap(refresh);
    screen.harness().tap(refresh);
    screen.harness().advance(100);

    int fetches = 0;
    for (const auto& url : screen.network().urls()) {
        // Other requests may be in the list, so only the player fetches are counted.
        fetches += url.find("api/get_user") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(globalRegistry.active_fetches["get_user"]);
}

TEST(Background, PictureFollowsThePageAndTheSite) {
    struct Case {
        const char* page;
        json siteid;
        const char* picture;
    };
    // The site matters on the two rakkle pages: 2 gives trinkle_bg_2.png and the text "3" gives
    // trinkle_bg_3.png. Site 1, a fraction, a negative number and text with path characters all
    // keep rakkle_bg.jpg, so the id never reaches the path unless it names an existing site
    // picture.
    const Case cases[] = {
        {"workbench", nullptr, "images/menu_pages/screen_background.png"},
        {"trophies", nullptr, "images/menu_pages/screen_background.png"},
        {"guild_bank", nullptr, "images/guild_bg.jpg"},
        {"trinkle_detail", nullptr, "images/menu_pages/screen_background.png"},
        {"arena", nullptr, "images/arena_bg.jpg"},
        {"fight_history", nullptr, "images/arena_bg.jpg"},
        {"mainpage", nullptr, "images/more_bg.jpg"},
        {"home", nullptr, "images/home_bg.jpg"},
        {"rakkle", nullptr, "images/rakkle_bg.jpg"},
        {"rakkle", 1, "images/rakkle_bg.jpg"},
        {"rakkle", 2, "images/trinkle_bg_2.png"},
        {"rakkle_travel", "3", "images/trinkle_bg_3.png"},
        {"rakkle", 9, "images/rakkle_bg.jpg"},  // no picture for that site
        {"rakkle", "../x", "images/rakkle_bg.jpg"},
        {"rakkle", "2/../../secret", "images/rakkle_bg.jpg"},
        {"rakkle", 2.5, "images/rakkle_bg.jpg"},
        {"rakkle", -2, "images/rakkle_bg.jpg"},
        {"rakkle", "", "images/rakkle_bg.jpg"},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        // A null here stores the key with a null value; it does not leave siteid out.
        setStats({{"siteid", c.siteid}});
        EXPECT_EQ(GameUtils::GetBGPath(c.page), c.picture) << c.page << " " << c.siteid;
    }
}

TEST(Background, PictureSpansTheGameWidthOverTheContentColour) {
    ScreenFixture screen;
    globalRegistry.current_page_name = "home";
    auto bg = GameUtils::GetBG();
    // Children are drawn in order, so the colour fill at index 0 lies under the picture at index
    // 1.
    ASSERT_EQ(bg->numChildren(), 2u);
    auto fill = std::dynamic_pointer_cast<display::Rect>(bg->child(0));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->fillColor(), cl_contentBG.color());
    auto picture = std::dynamic_pointer_cast<display::Image>(bg->child(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->path(), "images/home_bg.jpg");
    EXPECT_DOUBLE_EQ(picture->contentWidth(), 320);

    // The flag is read at each call: the same page gave two children just before and now gives an
    // empty group, not a null one.
    debug_bg = true;
    EXPECT_EQ(GameUtils::GetBG()->numChildren(), 0u);
}

TEST(Background, DarkLaysAVeilOverThePicture) {
    ScreenFixture screen;
    globalRegistry.current_page_name = "home";
    // Only the JSON boolean true adds the veil; the number 1 and the text "true" leave just the
    // fill and the picture.
    for (const json& dark : {json(false), json(1), json("true")}) {
        EXPECT_EQ(GameUtils::GetBG(false, {{"dark", dark}})->numChildren(), 2u) << dark;
    }
    auto bg = GameUtils::GetBG(false, {{"dark", true}});
    ASSERT_EQ(bg->numChildren(), 3u);
    auto veil = std::dynamic_pointer_cast<display::Rect>(bg->child(2));
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->fillColor().a, 150);
    EXPECT_DOUBLE_EQ(veil->contentWidth(), 320);
}

TEST(StatStrip, ShowsTheFightSumsEnergyAndGold) {
    ScreenFixture screen;
    // Only equipped items count, so the stashed 900s are left out. Attack is 1200 + 60 = 1260,
    // with the text "60" read as a number, and defense is 35 + 5 = 40.
    user::info = {{"data", {{"money", 1234567}, {"energy", 10}, {"energy_max", 10}}},
                  {"items_equipped",
                   {{"1", {{"location", "equipped"}, {"attack", 1200}, {"defense", 35}}},
                    {"2", {{"location", "equipped"}, {"attack", "60"}, {"defense", 5}}},
                    {"3", {{"location", "stashed"}, {"attack", 900}, {"defense", 900}}}}}};
    auto texts = GameUtils::GetStatTexts();
    EXPECT_EQ(texts.attack, "1,260");
    EXPECT_EQ(texts.defense, "40");
    EXPECT_EQ(texts.energy, "10");
    EXPECT_EQ(texts.gold, "1,234,567");
}

TEST(StatStrip, EnergyStatusAtFullEnergyAndWhileCharging) {
    struct Case {
        json data;
        const char* status;
        const char* countdown;
        ColorTriple colour;
    };
    // At full energy the countdown stays empty even though a next tick of 30 is given. Below the
    // maximum it shows the tick in brackets, or nothing when energy_nexttick is absent.
    const Case cases[] = {
        {{{"energy", 10}, {"energy_max", 10}, {"energy_nexttick", 30}}, "[max]", "", cl_infotext},
        {{{"energy", 4}, {"energy_max", 10}, {"energy_nexttick", 42}}, "[chrg]", "(42)", cl_green},
        {{{"energy", 4}, {"energy_max", 10}}, "[chrg]", "", cl_green},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        setStats(c.data);
        GameUtils::GetStatGroup();
        // The strip returned above is not kept, so its texts are reached through the registry's
        // handles, which must still be alive.
        auto status = globalRegistry.display_items["energy_home_status"].lock();
        auto countdown = globalRegistry.display_items["energytime_text"].lock();
        ASSERT_TRUE(status && countdown && globalRegistry.display_items["energy"].alive());
        EXPECT_EQ(status->text(), c.status);
        EXPECT_EQ(countdown->text(), c.countdown);
        EXPECT_EQ(status->color(), c.colour.color(255));
        EXPECT_EQ(countdown->color(), c.colour.color(255));
        EXPECT_EQ(countdown->alpha(), 0);

        // The status holds 1 s and fades out, then the countdown fades in and holds 2 s.
        screen.harness().advance(1600);
        EXPECT_EQ(status->alpha(), 0);
        EXPECT_EQ(countdown->alpha(), 1);
        // 1600 + 2600 = 4200 ms after the start the countdown's hold is over and the status is
        // back, so the two texts go on taking turns.
        screen.harness().advance(2600);
        EXPECT_EQ(status->alpha(), 1);
        EXPECT_EQ(countdown->alpha(), 0);
    }
}

// A fetch after a lost reply brings the gold the server holds into the strip on show.
TEST(StatStrip, TheStatsUpdateRewritesTheGoldInPlace) {
    ScreenFixture screen;
    setStats({{"money", 1250}});
    auto strip = GameUtils::GetStatGroup();
    // The same text object is checked before and after the update, which proves that the strip on
    // show is rewritten and not replaced by a new one.
    auto gold = globalRegistry.display_items["gold"].lock();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->text(), "1,250");
    // The record has to change first, because updateStats() takes the new gold from it.
    setStats({{"money", 1050}});
    user::updateStats();
    EXPECT_EQ(gold->text(), "1,050");
}

TEST(Panels, ItemsPanelStacksEnoughTilesAtTheGameWidth) {
    ScreenFixture screen;
    auto panel = GameUtils::GetItemsBG(100);
    // 100 / 37.5 rounds up to 3 middle tiles between the top and the bottom.
    ASSERT_EQ(panel->numChildren(), 5u);
    EXPECT_DOUBLE_EQ(panel->contentBounds().xMax - panel->contentBounds().xMin, 310);

    // Unlike the tiled panel, this one has a single middle piece stretched to the asked height of
    // 80. Passing true selects the "_solid" art.
    auto sub = GameUtils::GetItemsSubBG(80, 200, true);
    ASSERT_EQ(sub->numChildren(), 3u);
    auto top = std::dynamic_pointer_cast<display::Image>(sub->child(0));
    EXPECT_EQ(top->path(), "images/menu_pages/itemmenu_top_solid.png");
    EXPECT_DOUBLE_EQ(sub->child(1)->contentHeight(), 80);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(sub->child(i)->contentWidth(), 200);
    }
}

TEST(Aprons, BandBelowStartsAtTheFootOnAnIpadToo) {
    ScreenFixture screen({.device = *engine::system::profileNamed("ipad")});
    auto aprons = GameUtils::GetScreenAprons();
    ASSERT_EQ(aprons->numChildren(), 4u);
    // Child 1 is the band below. Its upper edge must lie at 480, the foot of the content, or it
    // would cover the menu bar.
    EXPECT_DOUBLE_EQ(aprons->child(1)->contentBounds().yMin, 480) << "no band over the menu bar";
}

TEST(Aprons, RouterPutsThemInFrontOnceThePageIsInPlace) {
    ScreenFixture screen;
    screen.stubPages({"home"});
    // Reads the child drawn in front. The cast gives null if that is not a group, which the
    // asserts below catch.
    auto lastChild = [] {
        auto page = globalRegistry.current_page.lock();
        return std::dynamic_pointer_cast<display::Group>(page->child(page->numChildren() - 1));
    };
    // Sliding in: hidden until the slide ends, then in front.
    GamePages::ChangePage("home");
    auto sliding = lastChild();
    ASSERT_NE(sliding, nullptr);
    // Four children match what GetScreenAprons() returns, which tells the aprons from the page's
    // own content.
    EXPECT_EQ(sliding->numChildren(), 4u);
    EXPECT_FALSE(sliding->isVisible());
    screen.harness().advance(300);
    EXPECT_TRUE(sliding->isVisible());
    // The same object as before the slide: the aprons are revealed, not built a second time.
    EXPECT_EQ(lastChild(), sliding);

    // A reload without a slide: at once.
    GamePages::ChangePage("home", std::make_shared<json>(json{{"slide", false}}));
    // Read without advancing the clock, so the aprons must be in place when ChangePage returns.
    auto atOnce = lastChild();
    ASSERT_NE(atOnce, nullptr);
    EXPECT_EQ(atOnce->numChildren(), 4u);
    EXPECT_TRUE(atOnce->isVisible());
}

}  // namespace
