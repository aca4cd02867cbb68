// The home lists' slot counts come from the server: a wild count must neither hang the build
// nor drop the trinkles the player owns.
#include "screens/home.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/conventions.hpp"
#include "kit/tableView.hpp"
#include "models/model-user/model-user.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using testsupport::playerRecord;
using testsupport::trinkle;

class HomeSlots : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    HomeSlots() { screens_test::useAppScreens(*this); }
};

TEST_F(HomeSlots, WildSlotCountsAreHeldToASaneRange) {
    struct Case {
        json slots;
        std::size_t rows;
    };
    const Case cases[] = {{1e12, GamePages::kMostSlots},
                          {"1e300", GamePages::kMostSlots},
                          {-4, 2},
                          {-1e300, 2},
                          {"junk", 2}};
    const json items = {{"1", trinkle(1, "equipped")}, {"2", trinkle(2, "equipped")}};
    for (const Case& c : cases) {
        auto rows = GamePages::HomeRows(items, c.slots);
        EXPECT_EQ(rows.size(), c.rows) << c.slots.dump();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), json()), static_cast<long>(c.rows) - 2);
    }
}

TEST_F(HomeSlots, HomeBuildsWithAWildSlotCountFromTheServer) {
    json record = playerRecord({trinkle(1, "equipped")}, {trinkle(3, "stash")});
    record["data"]["numslots"] = 1e12;
    record["data"]["stashsize"] = -7;
    user::info = record;
    open("home");
    // Rows are made as the list comes near them: moved a screen at a time past the last slot,
    // the list has made every one.
    for (double y = 0; y > -GamePages::RowHeight() * GamePages::kMostSlots; y -= 400) {
        listView()->scrollTo(y, 0);
    }
    EXPECT_EQ(countTexts(" - Nothing - "), GamePages::kMostSlots - 1);
    EXPECT_NE(harness().findText("Trinkle 3"), nullptr) << "the bag's trinkle stays listed";
}

}  // namespace
