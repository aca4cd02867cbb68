/*
 * Checks the shared panels: the paginator, the trophy summary, the text rows and the list of guild
 * achievements. A test builds a panel inside a ScreenFixture, then reads its texts, images or
 * sizes from the display tree, or taps it and looks at what was asked for or visited. Panels that
 * show game totals or achievements take them from GameContent::info, which has to be filled before
 * the panel is built. Page counts and achievement matching are also tested alone, without a
 * screen, since they work on their arguments.
 */
#include "kit/panels.hpp"

#include "kit/rarity.hpp"
#include "models/model-content.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit_test::has;
using kit_test::imagesOf;
using kit_test::textIn;
using kit_test::textsOf;
using nlohmann::json;
using testsupport::ScreenFixture;

TEST(GetPaginator, ArrowsWorkOnlyTowardsPagesThatExist) {
    struct Case {
        double total, perPage;
        int page;
        const char* number;
        bool back, forward;
    };
    // Pages count from 0 but are shown from 1. 45 items at 15 make pages 0 to 2, so page 2 has no
    // way forward; 46 items add page 3. A page size of 0 or below works as 1: 3 items then make 3
    // pages, and page 0 can go forward.
    const Case cases[] = {
        {45, 15, 0, "1", false, true}, {45, 15, 1, "2", true, true},
        {45, 15, 2, "3", true, false}, {15, 15, 0, "1", false, false},
        {1, 15, 0, "1", false, false}, {0, 15, 0, "1", false, false},
        {46, 15, 3, "4", true, false}, {3, 0, 0, "1", false, true},
        {3, -2, 2, "3", true, false},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        std::vector<int> asked;
        auto paginator = GameUtils::GetPaginator(c.total, c.perPage, c.page,
                                                 [&](int page) { asked.push_back(page); });
        ASSERT_EQ(paginator->numChildren(), 3u);
        EXPECT_EQ(textsOf(*paginator), (std::vector<std::string>{"<", c.number, ">"}));
        // The number in the middle is tapped as well and must ask for nothing.
        for (std::size_t i = 0; i < 3; ++i) {
            screen.harness().tap(paginator->child(i));
        }
        // The taps run from left to right, so the page before is expected ahead of the page after.
        // From page 1 of three the list is 0, 2.
        std::vector<int> expected;
        if (c.back) {
            expected.push_back(c.page - 1);
        }
        if (c.forward) {
            expected.push_back(c.page + 1);
        }
        EXPECT_EQ(asked, expected) << c.total << "/" << c.perPage << " page " << c.page;
        EXPECT_LT(paginator->child(0)->x(), paginator->child(1)->x());
        EXPECT_LT(paginator->child(1)->x(), paginator->child(2)->x());
    }
}

TEST(GetPageCount, RoundsUpWithAtLeastOnePage) {
    struct Case {
        double total, perPage;
        int pages;
    };
    // 46 / 15 is a little over 3 and rounds up to 4. Totals of 0 and -5 still give one page, and
    // page sizes of 0 and -1 count as 1, which makes 3 pages of 3 items.
    const Case cases[] = {{45, 15, 3}, {46, 15, 4}, {15, 15, 1}, {0, 15, 1},
                          {-5, 15, 1}, {3, 0, 3},   {3, -1, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::GetPageCount(c.total, c.perPage), c.pages)
            << c.total << "/" << c.perPage;
    }
}

TEST(GetTrophyLine, TierFourteenHasNoTotalAndMissingAveragesReadDash) {
    ScreenFixture screen;
    // Tier 14 has a total of 7 here on purpose: the line must show "--" all the same.
    GameContent::info = {{"total_rarity", {{"5", 40}, {"14", 7}, {"1", 300}}}};
    const json summary = {{"num_rarity", {{"1", 12}, {"5", 3}, {"14", 2}}},
                          {"ave_quality", {{"5", 6.5}}}};
    struct Case {
        int tier;
        const char *count, *total, *quality;
    };
    // Tier 1 has a count and a total but no average. Tier 15 is in none of the tables, so its
    // count falls back to "0", its total to "--" and its average to "-".
    const Case cases[] = {
        {1, "12", "300", "-"}, {5, "3", "40", "6.5"}, {14, "2", "--", "-"}, {15, "0", "--", "-"}};
    for (const Case& c : cases) {
        const GameUtils::TrophyLine line = GameUtils::GetTrophyLine(summary, c.tier);
        EXPECT_EQ(line.count, c.count) << c.tier;
        EXPECT_EQ(line.total, c.total) << c.tier;
        EXPECT_EQ(line.quality, c.quality) << c.tier;
    }
}

TEST(GetTrophySummary, ListsTwelveTiersAndATierTapOpensTheDestinationWithTheTier) {
    ScreenFixture screen;
    screen.stubPages({"trophies"});
    GameContent::info = {{"total_rarity", {{"5", 40}, {"14", 7}}}};
    auto panel =
        GameUtils::GetTrophySummary({{"num_rarity", {{"5", 3}}}, {"ave_quality", {{"5", 6.5}}}},
                                    {.tap_destination = "trophies"});
    const auto texts = textsOf(*panel);
    EXPECT_TRUE(has(texts, "Trophy Case"));
    // One of the twelve tiers has an average, which leaves eleven dashes. The "--" of a missing
    // total is a different text and isn't counted.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "-"), 11);
    EXPECT_TRUE(has(texts, "6.5"));
    EXPECT_TRUE(has(texts, " / 40"));
    // The total of tier 14 is hidden in the panel too, although the content has one.
    EXPECT_FALSE(has(texts, " / 7"));
    for (int tier : GameUtils::kTrophyTiers) {
        EXPECT_TRUE(has(texts, GameUtils::GetRarityName(tier))) << tier;
    }
    // Tier 11 isn't among the tiers listed, so its name must not appear.
    EXPECT_FALSE(has(texts, GameUtils::GetRarityName(11)));

    auto name = textIn(*panel, GameUtils::GetRarityName(14));
    // Taps 3 inside the left edge of the name, at half its height, so the point lies on that
    // tier's row whatever the length of the name.
    screen.harness().tapAt(name->contentBounds().xMin + 3,
                           (name->contentBounds().yMin + name->contentBounds().yMax) / 2);
    ASSERT_EQ(screen.visits.size(), 1u);
    EXPECT_EQ(screen.visitsOf("trophies")[0]["rarity"], 14);
}

TEST(IsAchievementComplete, MatchesIdsByTheirText) {
    struct Case {
        json id, completed;
        bool complete;
    };
    // Ids match across numbers and text, but as a whole: 7 is not found in 17 or 70. A null id or
    // a null list gives false.
    const Case cases[] = {
        {"7", {7, 9}, true},         {7, {"7"}, true},     {7, {17, 70}, false},
        {"7", json::array(), false}, {json(), {7}, false}, {7, json(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::IsAchievementComplete(c.id, c.completed), c.complete)
            << c.id << " in " << c.completed;
    }
}

TEST(GetStretchyTextItemRow, BoxIsAsHighAsTheWrappedTextPlusTwentyWithASubtitle) {
    ScreenFixture screen;
    const std::string shortPost = "Hail, wardens.";
    const std::string longPost =
        "We march at dawn to the old mill and hold the bridge until the trolls give up the "
        "marsh road; bring two blades each and whatever bread you can carry.";
    auto plain = GameUtils::GetStretchyTextItemRow(shortPost);
    // Child 0 of the row is the box and child 1 the wrapped text, whose height the box has to
    // follow.
    auto words = plain->child(1);
    EXPECT_DOUBLE_EQ(plain->data()["box_height"].get<double>(), words->contentHeight());
    EXPECT_DOUBLE_EQ(plain->child(0)->contentHeight(), words->contentHeight());

    auto titled = GameUtils::GetStretchyTextItemRow(shortPost, {.subtitle = "Brosk - 5m"});
    // The same post is used again, so the height of the first row's text serves as the measure:
    // the subtitle adds exactly 20.
    EXPECT_DOUBLE_EQ(titled->data()["box_height"].get<double>(), words->contentHeight() + 20);
    EXPECT_TRUE(has(textsOf(*titled), "Brosk - 5m"));

    auto tall = GameUtils::GetStretchyTextItemRow(longPost);
    EXPECT_GT(tall->data()["box_height"].get<double>(), plain->data()["box_height"].get<double>());
}

TEST(GetTextItemRow, ShowsLabelSubtitleAndTheArrowUnlessHidden) {
    ScreenFixture screen;
    auto row = GameUtils::GetTextItemRow("Strategy", {.height = 40, .subtitle = "12 replies"});
    EXPECT_TRUE(has(textsOf(*row), "Strategy"));
    EXPECT_TRUE(has(textsOf(*row), "12 replies"));
    EXPECT_TRUE(has(imagesOf(*row), "images/forward.png"));
    // The default of false makes a missing flag fail the check.
    EXPECT_EQ(row->data().value("_is_tapable", false), true);
    EXPECT_LT(textIn(*row, "Strategy")->y(), textIn(*row, "12 replies")->y());
    // The box is drawn 1 lower than the height asked for: 39 of 40.
    EXPECT_DOUBLE_EQ(row->child(0)->contentHeight(), 39);

    auto hidden = GameUtils::GetTextItemRow("Brosk", {.height = 40, .hide_button = true});
    EXPECT_FALSE(has(imagesOf(*hidden), "images/forward.png"));
}

TEST(GetEmptyRow, ShowsTheEmptySlotText) {
    ScreenFixture screen;
    auto row = GameUtils::GetEmptyRow({.stroke = true, .height = 34});
    EXPECT_EQ(textsOf(*row), std::vector<std::string>{" - Empty Slot - "});
    EXPECT_EQ(textIn(*row, " - Empty Slot - ")->color(), cl_passivetext.color());
}

}  // namespace

namespace {

// Collects the images themselves and not their paths, because the test below reads their tint. An
// image passed in as the root is not included.
void collectImages(const engine::display::Object& object,
                   std::vector<std::shared_ptr<engine::display::Image>>& out) {
    if (const auto* group = dynamic_cast<const engine::display::Group*>(&object)) {
        for (const auto& child : group->children()) {
            if (auto image = std::dynamic_pointer_cast<engine::display::Image>(child)) {
                out.push_back(image);
            }
            collectImages(*child, out);
        }
    }
}

TEST(GetGuildAchievements, OneRowPerAchievementAndTheCompletedOnesGreen) {
    ScreenFixture screen;
    GameContent::info = {{"achievements_guild",
                          {{{"id", 7}, {"name", "Founders"}, {"quote", "Start a guild"}},
                           {{"id", 8}, {"name", "Hoarders"}, {"quote", "Fill the warehouse"}},
                           {{"id", "9"}, {"name", "Hunters"}, {"quote", "Beat a job"}}}}};
    // The completed ids mix text and number the other way round from the content: "7" stands for
    // the achievement with id 7, and 9 for the one with id "9". Both must count as completed,
    // while 8 must not.
    auto panel = GameUtils::GetGuildAchievements({"7", 9});
    std::vector<std::shared_ptr<engine::display::Text>> texts;
    kit_test::collectTexts(*panel, texts);
    std::vector<std::string> shown;
    for (const auto& t : texts) {
        shown.push_back(t->text());
    }
    for (const char* name : {"Achievements", "Founders", "Hoarders", "Hunters", "Beat a job"}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
    }
    std::vector<std::shared_ptr<engine::display::Image>> images;
    collectImages(*panel, images);
    int green = 0;
    for (const auto& image : images) {
        // The colour is compared at full opacity; the two completed achievements should give one
        // green image each.
        green += image->tint() == cl_green.color(255) ? 1 : 0;
    }
    EXPECT_EQ(green, 2);
    // Child 1 of the panel is the box behind the rows. Three rows of 34 and 15 more make it 117
    // high.
    auto box = std::dynamic_pointer_cast<engine::display::Rect>(panel->child(1));
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->height(), 34 * 3 + 15);
}

}  // namespace
