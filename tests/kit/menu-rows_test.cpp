/*
 * Exercises the menu rows and the lookup of trade items. The row tests build rows inside a
 * ScreenFixture and then find their texts through its harness, to check font sizes, child counts
 * and taps. The lookup test fills user::info by hand, since FindTradeItem takes nothing but an id
 * and searches that shared record.
 */
#include "kit/menu-rows.hpp"

#include "models/model-user/model-user.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace display = engine::display;
using testsupport::ScreenFixture;

TEST(ActionNug, ATitleOf43BytesIsShrunkAnd42IsNot) {
    struct Case {
        std::size_t length;
        bool shrunk;
    };
    // The two lengths sit on either side of the limit: 42 bytes keep the title at 18 or more, one
    // byte more brings it below.
    const Case cases[] = {{42, false}, {43, true}};
    for (const Case& c : cases) {
        ScreenFixture screen;
        const std::string title(c.length, 'M');
        GameUtils::GetActionNug(title, "Sub");
        auto text = screen.harness().findText(title);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->size() < 18, c.shrunk) << c.length;
    }
}

TEST(ActionNug, AnEmptySubtitleShowsTheTitleAloneAndTheSmallRowsTitleAt20) {
    ScreenFixture screen;
    auto large = GameUtils::GetActionNug("Howto", "");
    EXPECT_EQ(large->numChildren(), 2u) << "the art and the title";
    GameUtils::GetActionNugSmall("Medals", "");
    GameUtils::GetActionNugSmall("Trophies", "All of them");
    EXPECT_DOUBLE_EQ(screen.harness().findText("Medals")->size(), 20);
    // 15 over 12 is taller than the row's art: the pair is set smaller, the title still larger.
    EXPECT_LE(screen.harness().findText("Trophies")->size(), 15);
    EXPECT_GT(screen.harness().findText("Trophies")->size(),
              screen.harness().findText("All of them")->size());
}

TEST(ActionNug, ATapAnywhereOnTheRowRunsTapAndARowWithoutTapIgnoresIt) {
    ScreenFixture screen;
    // The tap handler captures this counter by reference, so it is declared before the row.
    int taps = 0;
    auto row = GameUtils::GetActionNug(
        "Store", "Buy things",
        {.icon = "images/icons/unread.png", .tap = [&](const display::TouchEvent&) { ++taps; }});
    screen.harness().tap(screen.harness().findText("Store"));
    screen.harness().tap(screen.harness().findText("Buy things"));
    // The third tap goes by coordinates and not by a text, to show that the row itself listens and
    // not just its words.
    screen.harness().tapAt(5, 45);
    EXPECT_EQ(taps, 3);

    auto idle = GameUtils::GetActionNug("Idle", "No tap");
    idle->setPosition(0, 100);
    for (const auto& child : idle->children()) {
        EXPECT_FALSE(child->hasEventListener("tap"));
    }
}

TEST(FindTradeItem, FindsTheIdAsTextAndPrefersTheTradesOwnCopy) {
    ScreenFixture screen;
    // Id 17 is both in the trade and among the equipped items, under different names, so the name
    // found tells which place is searched first.
    user::info = {{"trades", {{"trinklehash", {{"17", {{"id", 17}, {"name", "Theirs"}}}}}}},
                  {"items_equipped",
                   {{"17", {{"id", 17}, {"name", "Mine"}}}, {"4", {{"id", 4}, {"name", "Worn"}}}}},
                  {"items_stashed", {{"9", {{"id", 9}, {"name", "Bagged"}}}}}};
    struct Case {
        nlohmann::json id;
        const char* name;  // null: not found
    };
    // Ids are compared with the records' text keys: 17 and "17" find the same item, and 9.0 has to
    // match "9" although it is a floating-point number. Id 5 is in none of the three places.
    const Case cases[] = {
        {17, "Theirs"}, {"17", "Theirs"}, {4, "Worn"}, {9.0, "Bagged"}, {5, nullptr},
    };
    for (const Case& c : cases) {
        auto found = GameUtils::FindTradeItem(c.id);
        ASSERT_EQ(found.has_value(), c.name != nullptr) << c.id;
        if (found) {
            EXPECT_EQ((*found)["name"], c.name) << c.id;
        }
    }
    // A record without trades or items must give an empty result.
    user::info = nlohmann::json::object();
    EXPECT_FALSE(GameUtils::FindTradeItem(17));
}

}  // namespace
