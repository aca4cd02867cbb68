// What the player and job rows find for themselves: the job types' names in the content
// database, and the opponent's plain sums.
#include "kit/player-rows.hpp"

#include "models/lib-content.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using kit_test::textIn;
using nlohmann::json;

class JobRowTypes : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // A content database holding one trinkle type, 12 "Rusty Blade".
    JobRowTypes() {
        GameContent::info = {
            {"sqlite_columns",
             {{"trinkle_types", {{"id", "INTEGER PRIMARY KEY"}, {"name", "TEXT"}}}}},
            {"trinkle_types", json::array({{{"id", 12}, {"name", "Rusty Blade"}}})}};
        ContentUtils::StoreContentFetch(nullptr);
    }
    static std::shared_ptr<engine::display::Group> jobRow(GameUtils::MonsterRowOptions options) {
        return GameUtils::GetMonsterRow(
            {{"name", "Bog Troll"}, {"duration", 90}, {"summon", {{"12", 3}, {"99", 1}}}}, options);
    }
};

TEST_F(JobRowTypes, WithoutTypesFromTheCallerTheRowLooksThemUp) {
    EXPECT_NE(textIn(*jobRow({}), "Requires: Rusty Blade (3), ???? (1)"), nullptr);
    // Types the caller passes are used as given.
    EXPECT_NE(textIn(*jobRow({.trinkle_types = json::object()}), "Requires: ???? (3), ???? (1)"),
              nullptr);
}

TEST(UserRowSums, SumsAreShownPlain) {
    testsupport::ScreenFixture screen;
    user::info = json::object();
    auto row = GameUtils::GetUserRow(
        {{"user_data", {{"id", 9}, {"user_name", "Brosk"}}},
         {"user_items_equipped", {{"5", {{"attack", 1234}, {"defense", "56789"}}}}}});
    EXPECT_NE(textIn(*row, "1234 :A"), nullptr);
    EXPECT_NE(textIn(*row, "56789 :D"), nullptr);
}

}  // namespace
