// A trinkle type row (a missing workbench component) is the type itself: whether it is a store
// item is asked of its own id, an owned trinkle's of its trinkletypeid.
#include "kit/item-rows.hpp"

#include "runtime/loose-record.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

constexpr int kStoreType = 300;

TEST(ItemRowTypeCheck, AskedOfTheTypeRowsIdAndOfAnOwnedTrinklesType) {
    struct Case {
        json item;
        bool trinkletype;
        bool statsShown;
    };
    const Case cases[] = {
        {{{"id", kStoreType}, {"name", "Gem Pack"}}, true, false},
        {{{"id", 301}, {"name", "Cog"}}, true, true},
        {{{"id", 1}, {"trinkletypeid", kStoreType}, {"name", "Gem Pack"}}, false, false},
        {{{"id", kStoreType}, {"trinkletypeid", 301}, {"name", "Cog"}}, false, true},
    };
    for (const Case& c : cases) {
        testsupport::ScreenFixture screen;
        GameUtils::rowLinks().isSpecial = [](const json& typeId) {
            return idText(typeId) == std::to_string(kStoreType);
        };
        json item = c.item;
        item.update({{"type", "Tool"}, {"rarity", 3}, {"attack", 12}, {"defense", 8}});
        auto row = GameUtils::GetItemRow(
            item, {.trinkletype = c.trinkletype, .hide_button = true, .type = "workbench"});
        EXPECT_EQ(kit_test::textIn(*row, "12") != nullptr, c.statsShown) << item.dump();
        EXPECT_EQ(kit_test::textIn(*row, "8") != nullptr, c.statsShown) << item.dump();
    }
}

}  // namespace

namespace {

// A typed type row always takes the type row's look; a typed trinkle with no research shows none.
TEST(ItemRowTyped, ATypeRowLooksLikeOneWithoutTheOptionAndNoResearchShowsNoPercentage) {
    testsupport::ScreenFixture screen;
    auto type = GameUtils::GetItemRow(records::TrinkleTypeRow{.id = 301, .name = "Cog"});
    EXPECT_NE(kit_test::findImage(*type, "images/menu_pages/listbox_empty_inactive.png"), nullptr);

    records::TrinkleRecord trinkle{.id = 5, .name = "Rusty Key", .quality = 7, .rarity = 3};
    auto row = GameUtils::GetItemRow(trinkle);
    EXPECT_NE(kit_test::textIn(*row, "7"), nullptr);
    for (const auto& text : screen.harness().texts()) {
        EXPECT_FALSE(text->text().ends_with("%")) << text->text();
    }
    trinkle.research = 55;
    auto researched = GameUtils::GetItemRow(trinkle);
    EXPECT_NE(kit_test::textIn(*researched, "55%"), nullptr);
}

}  // namespace
