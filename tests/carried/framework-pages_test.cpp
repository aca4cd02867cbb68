/*
 * Checks the kit's page helpers: slide direction, page table rows, cleanup between pages and the
 * display name of a user record. Apart from the display name, which is worked out from the record
 * passed in, the helpers take their input from global state, so the tests first write page names,
 * settings or user data there and then call them. The page name "nowhere" stands throughout for
 * one the table does not know.
 */
#include "carried/lib/game-utils/pages.hpp"

#include <gtest/gtest.h>

#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace kit = carried::framework::GameUtils;

class FrameworkPages : public ::testing::Test, public testsupport::ScreenFixture {};

TEST_F(FrameworkPages, SlidesLeftOnlyTowardsTheMainPage) {
    struct Case {
        std::optional<std::string> previous;
        std::string current;
        bool left;
    };
    // The pairs show that direction depends on both ends. An unknown target slides left from
    // "bundleoffer" but not from "leaders", and with no previous page "store" slides left while
    // "leaders" does not.
    const Case cases[] = {
        {"categories", "store", true},     {"leaders", "mainpage", true},
        {"bundleoffer", "mainpage", true}, {"emaillogin", "newuser", true},
        {"store", "help", false},          {"mainpage", "bundleoffer", false},
        {"leaders", "nowhere", false},     {"bundleoffer", "nowhere", true},
        {std::nullopt, "leaders", false},  {std::nullopt, "store", true},
        {"setcategory", "leaders", false},
    };
    for (const Case& c : cases) {
        // CheckSlideLeft takes no arguments, so both names must be in the registry before the
        // call. Assigning nullopt clears the name left by the case before.
        globalRegistry.previous_page_name = c.previous;
        globalRegistry.current_page_name = c.current;
        EXPECT_EQ(kit::CheckSlideLeft(), c.left)
            << c.previous.value_or("none") << " to " << c.current;
    }
}

TEST_F(FrameworkPages, RowsAreFreshAndTitlesFollowTheSettings) {
    auto row = kit::GetPageData("store");
    EXPECT_EQ(row.backtrack_title, "Store");
    // The row is the caller's own copy. Writing to it must not reach the table, or one page's
    // title change would show up on later visits.
    row.title_text = "changed";
    EXPECT_EQ(kit::GetPageData("store").title_text, "Store");
    // The settings are read at each lookup. Without a label the prefix stays with its trailing
    // space; once "word" is set the same lookup gives "Pick a Word", with the first letter raised.
    EXPECT_EQ(kit::GetPageData("setcategory").title_text, "Pick a ");
    EXPECT_EQ(kit::GetPageData("categories").title_text, "");
    game_config["category_label"] = "word";
    game_config["category_label_plural"] = "words";
    EXPECT_EQ(kit::GetPageData("setcategory").title_text, "Pick a Word");
    EXPECT_EQ(kit::GetPageData("categories").title_text, "Words");
    // An unknown page gets a default row instead of an error: empty title, depth 4 and no way
    // back.
    auto unknown = kit::GetPageData("nowhere");
    EXPECT_EQ(unknown.title_text, "");
    EXPECT_EQ(unknown.depth_rank, 4);
    EXPECT_FALSE(unknown.allow_backtrack);
}

TEST_F(FrameworkPages, CleanupKeepsTempDataAndDropsDeadDisplayItems) {
    user::info = {{"friends", {1, 2}}};
    globalRegistry.tempData = {"friends"};
    globalRegistry.globalTempData = {{"kept", 1}};
    auto alive = display::newText(nullptr, "a", 0, 0, "", 12);
    auto dead = display::newText(nullptr, "b", 0, 0, "", 12);
    globalRegistry.display_items = {{"alive", alive}, {"dead", dead}};
    // Removing the object leaves its entry in display_items, which is the stale state the cleanup
    // has to find. The other item stays on screen and must keep its entry.
    dead->removeSelf();
    // The passes run one after another on the same state, so whatever is checked below has
    // survived a cleanup on each of these pages, the unknown one included.
    for (const char* page : {"mainpage", "store", "nowhere"}) {
        globalRegistry.current_page_name = page;
        kit::CleanTempVariables();
    }
    // "friends" is listed in tempData, yet neither the user's field nor the list itself is
    // cleared.
    EXPECT_TRUE(user::info.contains("friends"));
    EXPECT_EQ(globalRegistry.tempData.size(), 1u);
    EXPECT_TRUE(globalRegistry.globalTempData.contains("kept"));
    EXPECT_TRUE(globalRegistry.display_items.contains("alive"));
    EXPECT_FALSE(globalRegistry.display_items.contains("dead"));
}

TEST_F(FrameworkPages, DisplayNameFallsFromUserNameToNamesToEmail) {
    struct Case {
        nlohmann::json record, name;
    };
    // An empty string counts as missing, so the search goes on to the next field. First and last
    // name are joined without a space, giving "MiraVale", and one of them alone is enough. An
    // empty record and a null one both give null, not an empty string.
    const Case cases[] = {
        {{{"username", "mira"}, {"first_name", "Mira"}}, "mira"},
        {{{"first_name", "Mira"}, {"last_name", "Vale"}}, "MiraVale"},
        {{{"last_name", "Vale"}}, "Vale"},
        {{{"username", ""}, {"first_name", "Mira"}, {"email", "m@x.invalid"}}, "Mira"},
        {{{"username", ""}, {"first_name", ""}, {"email", "m@x.invalid"}}, "m@x.invalid"},
        {nlohmann::json::object(), nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::GetDisplayName(c.record), c.name) << c.record;
    }
}

}  // namespace
