// The zoo game's kit: difficulty words, the category row's toggle, the friend card's button by
// relation, the splash cover and the reload button.
#include "carried/lib-trinkle-utils/rows.hpp"

#include <gtest/gtest.h>

#include <string>

#include "carried/lib-trinkle-utils/modal.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"
#include "engine/runtime.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/zoo-game.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::trinkle_utils::GameUtils;
namespace zoo_kit = carried::trinkle_utils;

// The zoo member records the calls that the rows make into the game, so a test can check what a
// tap asked for without a real user model.
class TrinkleRows : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    ZooGame zoo;
};

TEST_F(TrinkleRows, DifficultyNumbersHaveTheirWords) {
    struct Case {
        double number;
        const char* words;
    };
    // The words for 1, 2 and 3 belong to those exact numbers, so 3.5 falls to "Average", as do
    // zero and negative numbers. From 6 the scale goes by range: 9.5 is still "Relatively Easy",
    // and everything tested from 10 up is "Very Easy".
    const Case cases[] = {
        {1, "Very Difficult"},  {2, "Difficult"},         {3, "Somewhat Difficult"},
        {4, "Average"},         {5, "Average"},           {0, "Average"},
        {-2, "Average"},        {3.5, "Average"},         {6, "Relatively Easy"},
        {9, "Relatively Easy"}, {9.5, "Relatively Easy"}, {10, "Very Easy"},
        {40, "Very Easy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(kit::TranslateDifficulty(c.number), c.words) << c.number;
    }
}

TEST_F(TrinkleRows, TheToggleBoxShowsOnlyWithoutAWidthAndActsOnlyWithAContext) {
    zoo.content["categories"] = {{"7", "Big Cats"}};
    // An empty name is looked up in the content's categories by the key, here 7, which gives "Big
    // Cats". The given width leaves out the toggle box, so the row has two children.
    auto narrow = kit::GetCategoryRow("", 7, "list", true, false, {.width = 200});
    EXPECT_TRUE(harness().findText("Big Cats"));
    EXPECT_FALSE(harness().findText("[ - ]"));
    EXPECT_EQ(narrow->numChildren(), 2u);
    // Each row is removed before the next is built, so that a text search can only meet the row
    // under test.
    narrow->removeSelf();

    // With a null context the box is still drawn, but a tap on it makes no call.
    auto inert = kit::GetCategoryRow("Birds", 8, nullptr, true, false);
    ASSERT_TRUE(harness().findText("[ - ]"));
    harness().tap(harness().findText("[ - ]"));
    EXPECT_TRUE(zoo.calls.empty());
    inert->removeSelf();
    // Lets enough time pass that the tap on the next row is not taken for the second half of a
    // double tap.
    harness().advance(1000);

    // The last flag turns the sign from "[ - ]" to "[ + ]". The context passed here comes back in
    // the recorded call, next to the key.
    kit::GetCategoryRow("Birds", 8, "list", true, true);
    harness().tap(harness().findText("[ + ]"));
    ASSERT_EQ(zoo.calls.size(), 1u);
    EXPECT_EQ(zoo.calls[0].first, "UserUtils.HideCategory");
    EXPECT_EQ(zoo.calls[0].second, (json{{"key", 8}, {"context", "list"}}));
}

TEST_F(TrinkleRows, TheCardsButtonFollowsTheRelation) {
    json player = {{"uid", 31},
                   {"user_name", "ada"},
                   {"created_ts", 0},
                   {"acclaim", 12000},
                   {"animals_count", 1200},
                   {"species_count", 35},
                   {"level", 4},
                   {"visitors", 5},
                   {"animals_bred_count", 2},
                   {"species_bred_count", 1},
                   {"animals_reintroduced", 0}};
    // A null button stands for a relation whose card offers neither "Add +" nor "More".
    struct Case {
        const char* relation;
        const char* button;
    };
    const Case cases[] = {
        {"pending", nullptr}, {"other", nullptr}, {"unknown", "Add +"}, {"friend", "More"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relation);
        auto card = kit::GetUserInfogroup(player, 1234, c.relation);
        EXPECT_TRUE(harness().findText("1,234"));
        EXPECT_TRUE(harness().findText("1,200/35"));
        EXPECT_TRUE(harness().findText("12,000"));
        // The null check comes first because a std::string must not be built from a null pointer.
        EXPECT_EQ(harness().findText("Add +") != nullptr,
                  c.button && std::string(c.button) == "Add +");
        EXPECT_EQ(harness().findText("More") != nullptr,
                  c.button && std::string(c.button) == "More");
        if (c.button) {
            harness().tap(harness().findText(c.button));
            harness().advance(1000);  // no double tap with the next case's
        }
        // Without this the next case could find the former card's texts and button.
        card->removeSelf();
    }
    // Four cases leave one recorded call, the add for "unknown": two cards have no button, and
    // "More" opens a dialog instead of calling the game.
    ASSERT_EQ(zoo.calls.size(), 1u);
    EXPECT_EQ(zoo.calls[0], (std::pair<std::string, json>{"user.modifyFriend",
                                                          {{"uid", 31}, {"action", "add"}}}));
    EXPECT_TRUE(harness().findText("Remove Alliance"));  // "More" opened the friend actions
}

TEST_F(TrinkleRows, TheSplashCoverIsReplacedAndTakenAway) {
    // The flag and the indicator are set with no cover drawn, to show that taking the splash away
    // clears both of them even then.
    zoo_kit::globals().splashed = true;
    kit::ToggleActivityIndicator(true);
    EXPECT_EQ(kit::SetSplash(false, ""), true);
    EXPECT_FALSE(zoo_kit::globals().splashed);
    EXPECT_FALSE(globalRegistry.activity_indicator.lock());
    kit::SetSplash(true, "Loading animals");
    // A second cover replaces the first instead of lying over it: the old text is gone and a
    // single logo remains.
    kit::SetSplash(true, "Loading staff");
    EXPECT_FALSE(harness().findText("Loading animals"));
    EXPECT_TRUE(harness().findText("Loading staff"));
    EXPECT_EQ(images("images/splash_logo.png").size(), 1u);
    kit::SetSplash(false, "");
    EXPECT_FALSE(harness().findText("Loading staff"));
}

TEST_F(TrinkleRows, TheReloadButtonRunsItsListener) {
    int taps = 0;
    auto button = kit::GetReloadButton([&](const display::TouchEvent&) { ++taps; });
    // The listener sits on the button's first child or is reached through it, so the tap is aimed
    // there.
    harness().tap(button->child(0));
    EXPECT_EQ(taps, 1);
}

}  // namespace
