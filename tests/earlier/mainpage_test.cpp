// The earlier More menu: its rows beside the live menu's, the pages they open through the earlier
// router, and the rate-us banner.
#include "earlier/mainpage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier/pages.hpp"
#include "engine/system.hpp"
#include "engine/url.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/store.hpp"
#include "runtime/registry.hpp"
#include "screens/mainpage.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
using ::GamePages::MoreMenu;
using nlohmann::json;
using testsupport::ScreenFixture;
using Titles = std::vector<std::string>;

// Flattens the menu into strings that compare in one go. A row that carries a group is written
// "Group: title" and a row without one as its bare title, so "Shopping: Store" marks where a
// heading starts and "Achievements" sits under the heading before it. A heading that moves to
// another row therefore fails the comparison too.
Titles titles(const json& record, bool fullMode, MoreMenu menu) {
    Titles shown;
    for (const auto& row :
         ::GamePages::MoreRows(records::readPlayerFace(record), records::readFacebookLinked(record),
                               fullMode, menu)) {
        shown.push_back((row.group.empty() ? "" : row.group + ": ") + row.title);
    }
    return shown;
}

TEST(EarlierMoreRows, FollowTheLiveMenuAndPartWhereTheEarlierMenuDoes) {
    // The level is text here and a number in the veteran's record, so the two players also run
    // both forms of the field through the record readers.
    const json beginner = {{"data", {{"level", "5"}}}};
    // The second player has a higher level, a Facebook token and a set password. Full mode is
    // passed apart from the record and does not by itself turn "Connect" into "Friends": the
    // subtitle test below asks for full mode at level 2, without the token, and still finds
    // "Connect".
    const json veteran = {
        {"data", {{"level", 6}}}, {"facebook_access_token", "tok"}, {"password_set", 1}};
    // Both menus are built for both players. For the beginner the earlier list has eleven rows
    // against the live ten, the extra one being "Trinkle For Sale". For the veteran both have
    // eleven and differ in the last: the live "How To" ends the Settings group, while the earlier
    // "Howto" opens a group of its own.
    const struct {
        const char* name;
        json record;
        bool fullMode;
        MoreMenu menu;
        Titles expected;
    } cases[] = {
        {"live beginner",
         beginner,
         false,
         MoreMenu::Live,
         {"Shopping: Store", "Gameplay: Leaders", "Achievements", "Howto", "Users: Search Users",
          "Favorites", "Connect", "Settings: Login", "Password - Set It", "Account Settings"}},
        {"earlier beginner: the for-sale search for all",
         beginner,
         false,
         MoreMenu::Earlier,
         {"Shopping: Store", "Trinkle For Sale", "Gameplay: Leaders", "Achievements", "Howto",
          "Users: Search Users", "Favorites", "Connect", "Settings: Login", "Password - Set It",
          "Account Settings"}},
        {"live veteran",
         veteran,
         true,
         MoreMenu::Live,
         {"Shopping: Store", "Trinkle For Sale", "Gameplay: Leaders", "Achievements",
          "Users: Search Users", "Favorites", "Friends", "Settings: Login", "Password - Set",
          "Account Settings", "How To"}},
        {"earlier veteran: the how-to page under its own heading",
         veteran,
         true,
         MoreMenu::Earlier,
         {"Shopping: Store", "Trinkle For Sale", "Gameplay: Leaders", "Achievements",
          "Users: Search Users", "Favorites", "Friends", "Settings: Login", "Password - Set",
          "Account Settings", "More Info: Howto"}},
    };
    for (const auto& c : cases) {
        // Comparing whole lists checks the order of the rows and the place of the headings along
        // with their presence.
        EXPECT_EQ(titles(c.record, c.fullMode, c.menu), c.expected) << c.name;
    }
}

// Looks rows up by title in both menus and compares their two subtitles and two icons, which the
// title lists above leave out.
TEST(EarlierMoreRows, DropTheLiveSubtitlesAndIconsTheEarlierMenuLacks) {
    const struct {
        const char* title;
        // The fields come in live and earlier pairs. The first three cases lose their subtitle and
        // keep their icon; the last two keep the subtitle and change the icon.
        std::string liveSubtitle, earlierSubtitle, liveIcon, earlierIcon;
    } cases[] = {
        {"Store", "You need it? We got it.", "", "images/icons/store_icon.png",
         "images/icons/store_icon.png"},
        {"Achievements", "Your stripes", "", "images/icons/achievements_icon.png",
         "images/icons/achievements_icon.png"},
        {"Account Settings", "General account settings", "", "images/icons/settings_icon.png",
         "images/icons/settings_icon.png"},
        {"Favorites", "Your bookmarked users", "Your bookmarked users",
         "images/icons/star_icon.png", "images/icons/leaders_icon.png"},
        {"Connect", "Connect and see how your friends are doing",
         "Connect and see how your friends are doing", "images/icons/facebook_icon.png",
         "images/icons/facebook_block_icon.png"},
    };
    // The record has no Facebook token and no password mark, which is why rows titled "Connect"
    // and "Password - Set It" can be found in it.
    const json record = {{"data", {{"level", 2}}}};
    // Builds the menu afresh for the lookup and returns a copy of the first row with exactly this
    // title. The copy matters because the list it is found in is gone once the lambda returns.
    auto rowOf = [&](MoreMenu menu, const std::string& title) {
        for (const auto& row :
             ::GamePages::MoreRows(records::readPlayerFace(record),
                                   records::readFacebookLinked(record), true, menu)) {
            if (row.title == title) {
                return row;
            }
        }
        // A missing title is recorded as a failure without stopping the test. The blank row
        // returned next then fails the icon comparison as well, and the other cases still run.
        ADD_FAILURE() << title;
        return ::GamePages::MoreRow{};
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rowOf(MoreMenu::Live, c.title).subtitle, c.liveSubtitle) << c.title;
        EXPECT_EQ(rowOf(MoreMenu::Earlier, c.title).subtitle, c.earlierSubtitle) << c.title;
        EXPECT_EQ(rowOf(MoreMenu::Live, c.title).icon, c.liveIcon) << c.title;
        EXPECT_EQ(rowOf(MoreMenu::Earlier, c.title).icon, c.earlierIcon) << c.title;
    }
    // With no password mark in the record, the row must also carry its warning flag.
    EXPECT_TRUE(rowOf(MoreMenu::Earlier, "Password - Set It").warn);
}

// The page functions handed to the router are plain functions with no state of their own, so they
// report through this one list. It outlives a single test, which is why showMenu empties it first.
std::vector<std::string>& visited() {
    static std::vector<std::string> pages;
    return pages;
}

template <const char* Name>
earlier::GamePages::PageGroup recorded(const PageParams&) {
    visited().push_back(Name);
    return {.group = display::newGroup()};
}

// Named arrays are needed because a string literal cannot be a template argument, while the
// address of a namespace-scope array can.
constexpr char kStore[] = "store";
constexpr char kSettings[] = "settings";

// Opens the earlier menu with the real main page and recording pages behind it. User record,
// configuration and content have to be set before the call, since the page is built in here.
void showMenu(ScreenFixture& screen) {
    visited().clear();
    const earlier::GamePages::PageEntry pages[] = {{"main", earlier::GamePages::ShowMainPage},
                                                   {"store", recorded<kStore>},
                                                   {"settings", recorded<kSettings>}};
    earlier::GamePages::UseRouter(pages);
    // The page is asked for as "mainpage" while the table lists "main"; the router test below
    // checks that the current page then reads "main".
    earlier::GamePages::ChangePage("mainpage");
    screen.harness().advance(400);
}

TEST(EarlierMore, ItsItemsOpenTheirPagesThroughTheRouter) {
    ScreenFixture screen;
    user::info = {{"data", {{"level", 2}}}};
    showMenu(screen);
    ASSERT_EQ(globalRegistry.current_page_name, "main");
    EXPECT_TRUE(screen.showing("Trinkle For Sale"));
    EXPECT_FALSE(screen.showing("More Info"));
    screen.harness().tap(screen.harness().findText("Store"));
    screen.harness().advance(400);
    // Comparing the whole list also rules out a second opening from the same tap and a visit to
    // the settings page.
    EXPECT_EQ(visited(), std::vector<std::string>{"store"});
}

// Gives the vertical centre of a label, for measuring the distance between headings. A missing
// label fails the test and yields 0; an ASSERT could not be used here, as it needs a function that
// returns nothing.
double middleOf(ScreenFixture& screen, const std::string& text) {
    auto shown = screen.harness().findText(text);
    EXPECT_NE(shown, nullptr) << text;
    if (!shown) {
        return 0;
    }
    auto bounds = shown->contentBounds();
    return (bounds.yMin + bounds.yMax) / 2;
}

TEST(EarlierMore, HeadingsStandTheirStepsBelowTheEntriesBefore) {
    ScreenFixture screen;
    user::info = {{"data", {{"level", 2}}}};
    showMenu(screen);
    // Two items after "Shopping", three after "Gameplay", the Facebook row last among "Users".
    EXPECT_DOUBLE_EQ(middleOf(screen, "Gameplay") - middleOf(screen, "Shopping"), 15 + 65 + 75);
    // The sum is 220 against 155 for the group before: one item more, hence one more step of 65.
    EXPECT_DOUBLE_EQ(middleOf(screen, "Users") - middleOf(screen, "Gameplay"), 15 + 65 + 65 + 75);
    EXPECT_DOUBLE_EQ(middleOf(screen, "Settings") - middleOf(screen, "Users"),
                     15 + 65 + 50 + 25 + 55);
}

// What the banner asked the system's URL handler, opened or refused (the desktop has no handler
// for the stores' schemes).
std::vector<std::string> asked() {
    // Opened addresses come first and refused ones after, so the result does not keep the order of
    // the calls between the two kinds. The tests here expect a single address.
    const auto& record = engine::native::urlRecord();
    std::vector<std::string> urls = record.opened;
    urls.insert(urls.end(), record.refused.begin(), record.refused.end());
    return urls;
}

// Plays a whole touch on the banner's centre. If the banner is missing, the ASSERT leaves this
// helper alone and the calling test goes on to its own check.
void touchBanner(ScreenFixture& screen) {
    auto banner = screen.image("images/rate_us.png");
    ASSERT_NE(banner, nullptr);
    auto bounds = banner->contentBounds();
    const double x = (bounds.xMin + bounds.xMax) / 2, y = (bounds.yMin + bounds.yMax) / 2;
    screen.harness().touch(display::Phase::Began, x, y);
    // A small move inside the banner adds another event to the same touch. A banner that reacted
    // to more than one phase would leave more than one address in the record.
    screen.harness().touch(display::Phase::Moved, x, y + 1);
    screen.harness().touch(display::Phase::Ended, x, y + 1);
}

TEST(EarlierMore, TheRateBannerOpensTheReviewPageOncePerTouch) {
    ScreenFixture screen;
    // Host and id are put into the review address, so the expected string below follows from these
    // two settings; they must stand before the banner is touched.
    gen_config["app_store_host"] = "itunes.apple.com";
    gen_config["app_store_id"] = "123456";
    GameContent::info = {{"show_rate", true}};
    showMenu(screen);
    touchBanner(screen);
    EXPECT_EQ(asked(),
              std::vector<std::string>{"itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/"
                                       "viewContentsUserReviews?type=Purple+Software&id=123456"});
}

TEST(EarlierMore, TheRateBannerShowsByTheFlagAndAlwaysOnAndroid) {
    {
        // The inner block destroys this fixture before the Android one is made, so the two screens
        // do not overlap.
        ScreenFixture screen;
        GameContent::info = {{"show_rate", false}};
        showMenu(screen);
        EXPECT_EQ(screen.image("images/rate_us.png"), nullptr);
    }
    ScreenFixture android({.device = *engine::system::profileNamed("android")});
    // On Android the address is built from the package id, not from the store host and id used in
    // the test before.
    gen_config["app_package_id"] = "com.drossmoor.app";
    // The flag is off just as in the first half, so the device profile alone accounts for the
    // banner being there.
    GameContent::info = {{"show_rate", false}};
    showMenu(android);
    touchBanner(android);
    EXPECT_EQ(asked(), std::vector<std::string>{"market://details?id=com.drossmoor.app"});
}

}  // namespace
