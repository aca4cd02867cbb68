/*
 * Builds site rows, a menu header and trinkle lists from small hand-made records and checks what a
 * player would see and what a tap does. The row tests set user::info before building the row,
 * because the row's look depends on whether the siteid there matches the site's own id. They then
 * look images up in the row, look texts up on the whole screen and tap through the harness. The
 * ordering tests need no screen: they pass json objects keyed by id and compare the order of the
 * ids that come back.
 */
#include "kit/site-rows.hpp"

#include "kit/item-rows.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/read.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

namespace display = engine::display;
using testsupport::ScreenFixture;

// The result of the reader is dereferenced unchecked, so these fields must stay readable as a
// site. Level 4 is what the "Level 4+" check looks for.
records::RakkleSiteRow site(int id) {
    return *records::readRakkleSite(
        {{"id", id}, {"name", "Old Docks"}, {"description", "Salt and rust"}, {"level", 4}});
}

TEST(SiteNug, TheCurrentSiteHasNoTravelButtonAndItsBackgroundRakklesHere) {
    ScreenFixture screen;
    PageParams opened;
    // The page callback writes to a local by reference, so it may run only while this test's
    // locals exist.
    GamePages::registerPage("rakkle", [&](const PageParams& params) {
        opened = params;
        return GamePages::PageGroup{.group = display::newGroup()};
    });
    // The player's siteid is a string here and the site's id is the number 3, so the match has to
    // hold across both types.
    user::info = {{"data", {{"siteid", "3"}}}};
    auto row = GameUtils::GetSiteNug(site(3));
    EXPECT_EQ(kit_test::findImage(*row, "images/buttons/travel_UP.png"), nullptr);
    EXPECT_NE(kit_test::findImage(*row, "images/menu_pages/rakkle_travel_HereTag.png"), nullptr);
    EXPECT_NE(screen.harness().findText("Level 4+"), nullptr);

    screen.harness().tap(kit_test::findImage(*row, "images/menu_pages/listbox_empty_large.png"));
    screen.harness().advance(500);
    // Stops here when no page was opened, since the next line dereferences the parameters.
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ((*opened)["no_rakkle"], false);
    // Drops the registered page, whose callback refers to locals that end with this test.
    GamePages::resetPages();
}

TEST(SiteNug, AnotherSiteTravelsByItsButtonAndItsBackgroundTakesNoTap) {
    ScreenFixture screen;
    // Starts as json null, which differs from 8, so the last check fails if the link is not
    // called.
    nlohmann::json flownTo;
    GameUtils::rowLinks().rakkleFly = [&](const nlohmann::json& id) { flownTo = id; };
    user::info = {{"data", {{"siteid", 3}}}};
    auto row = GameUtils::GetSiteNug(site(8));
    auto background = kit_test::findImage(*row, "images/menu_pages/listbox_empty_large.png");
    EXPECT_FALSE(background->hasEventListener("tap"));
    EXPECT_EQ(kit_test::findImage(*row, "images/menu_pages/rakkle_travel_HereTag.png"), nullptr);
    auto travel = kit_test::findImage(*row, "images/buttons/travel_UP.png");
    ASSERT_NE(travel, nullptr);
    screen.harness().tap(travel);
    EXPECT_EQ(flownTo, 8);
}

TEST(SiteNug, ASiteWithoutALevelOrNameShowsNoNil) {
    ScreenFixture screen;
    user::info = {{"data", {{"siteid", 3}}}};
    // With only an id, the level has to fall back to 0, and the absent name and description must
    // not be printed as "nil".
    auto row = GameUtils::GetSiteNug(*records::readRakkleSite({{"id", 8}}));
    EXPECT_NE(screen.harness().findText("Level 0+"), nullptr);
    EXPECT_EQ(screen.harness().findText("nil"), nullptr);
}

TEST(MiniMenuHeader, PutsTheTitleOnTheTabAtItsCorner) {
    ScreenFixture screen;
    auto header = GameUtils::GetMiniMenuHeader("Gameplay", 10, 60);
    EXPECT_NE(screen.harness().findText("Gameplay"), nullptr);
    // The two numbers passed in are the header's top left corner, not its centre, so they must
    // equal the minimum of its bounds.
    auto bounds = header->contentBounds();
    EXPECT_DOUBLE_EQ(bounds.xMin, 10);
    EXPECT_DOUBLE_EQ(bounds.yMin, 60);
}

// Every record needs a string id: get throws on a number.
std::vector<std::string> ids(const std::vector<nlohmann::json>& trinkles) {
    std::vector<std::string> out;
    for (const auto& t : trinkles) {
        out.push_back(t["id"].get<std::string>());
    }
    return out;
}

TEST(TrinkleForShow, OrdersByPositionElseByStrengthWeakestFirst) {
    struct Case {
        nlohmann::json map;
        std::vector<std::string> order;
    };
    // Taking strength as attack plus defense, the second case gives 18, 5 and 11, hence 2, 3, 1,
    // with number strings counted as numbers. In the third, positions 3, 1 and "2" give 2, 3, 1,
    // while strength alone would give 1, 3, 2.
    const Case cases[] = {
        {nlohmann::json::object(), {}},
        {{{"1", {{"id", "1"}, {"attack", 9}, {"defense", 9}}},
          {"2", {{"id", "2"}, {"attack", "3"}, {"defense", "2"}}},
          {"3", {{"id", "3"}, {"attack", 1}, {"defense", "10"}}}},
         {"2", "3", "1"}},
        {{{"1", {{"id", "1"}, {"attack", 1}, {"defense", 1}, {"_position", 3}}},
          {"2", {{"id", "2"}, {"attack", 50}, {"defense", 50}, {"_position", 1}}},
          {"3", {{"id", "3"}, {"attack", 9}, {"defense", 9}, {"_position", "2"}}}},
         {"2", "3", "1"}},
    };
    for (const Case& c : cases) {
        // A copy taken before the call shows that sorting leaves the caller's map as it was.
        const nlohmann::json before = c.map;
        EXPECT_EQ(ids(GameUtils::TrinkleForShow(c.map)), c.order);
        EXPECT_EQ(c.map, before);
    }
}

// Attack is absent in about a third of the records and is sometimes a number in a string. About a
// third get a numeric position, and some of the others get text that is no position at all. Values
// of 0 to 20 over 1000 records make ties certain.
nlohmann::json randomRecord(std::mt19937& random, int id) {
    std::uniform_int_distribution<int> stat(0, 20), coin(0, 2);
    nlohmann::json record = {{"id", std::to_string(id)}};
    if (coin(random) != 0) {
        record["attack"] = coin(random) == 0 ? nlohmann::json(std::to_string(stat(random)))
                                             : nlohmann::json(stat(random));
    }
    record["defense"] = stat(random);
    if (coin(random) == 0) {
        record["_position"] = stat(random);
    } else if (coin(random) == 0) {
        record["_position"] = "not a number";
    }
    return record;
}

TEST(TrinkleForShow, AThousandMixedRecordsSortTheSameWhateverTheirInsertionOrder) {
    // A fixed seed repeats the same records on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 random(20261227);
    std::vector<nlohmann::json> records;
    for (int id = 1; id <= 1000; ++id) {
        records.push_back(randomRecord(random, id));
    }
    nlohmann::json forward = nlohmann::json::object();
    for (const auto& r : records) {
        forward[r["id"].get<std::string>()] = r;
    }
    std::shuffle(records.begin(), records.end(), random);
    nlohmann::json shuffled = nlohmann::json::object();
    for (const auto& r : records) {
        shuffled[r["id"].get<std::string>()] = r;
    }
    auto first = GameUtils::TrinkleForShow(forward);
    ASSERT_EQ(first.size(), 1000u);
    EXPECT_EQ(ids(first), ids(GameUtils::TrinkleForShow(shuffled)));
    EXPECT_EQ(ids(first), ids(GameUtils::TrinkleForShow(forward)));

    // Positioned records lead, in position order; the rest follow weakest first.
    auto positioned = [](const nlohmann::json& t) {
        return t.contains("_position") && t["_position"].is_number();
    };
    // partition_point searches by halves and relies on positioned records coming first, so the
    // next check confirms that none follows the split. The sort check accepts equal positions.
    auto split = std::partition_point(first.begin(), first.end(), positioned);
    EXPECT_TRUE(std::none_of(split, first.end(), positioned));
    EXPECT_TRUE(std::is_sorted(first.begin(), split, [](const auto& a, const auto& b) {
        return a["_position"].template get<int>() < b["_position"].template get<int>();
    }));
}

TEST(TrinkleForShow, AHugeBagShowsItsFirstEntriesOnlyAndCountsTheRest) {
    // Three times the limit leaves two thirds of the bag out, and that remainder is the number the
    // message must state.
    const std::size_t sent = records::kLongestList * 3;
    nlohmann::json bag = nlohmann::json::object();
    for (std::size_t id = 1; id <= sent; ++id) {
        bag[std::to_string(id)] = {{"id", std::to_string(id)}, {"attack", 1}, {"defense", 1}};
    }
    // The message goes to stdout, so the capture encloses just the one call.
    testing::internal::CaptureStdout();
    auto shown = GameUtils::TrinkleForShow(bag);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.size(), records::kLongestList);
    EXPECT_NE(out.find(std::to_string(sent - records::kLongestList) + " entries past the first"),
              std::string::npos)
        << out;
}

}  // namespace
