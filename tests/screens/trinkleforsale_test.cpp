// The trinkles-for-sale search: what counts as no result, and against the development server a
// search from the dialog, its matches with prices and guild tags, an empty result, a refusal that
// keeps the dialog, and results that lack a trinkle or a guild.
#include "screens/trinkleforsale.hpp"

#include <gtest/gtest.h>

#include "tests/screens/guild_rooms.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Both the matches and the trinklehash must be there. The last case has a match for trinkle 1 and
// an empty trinklehash, yet is not empty: whether a match's own trinkle is known is left to the
// drawing of its block.
TEST(TrinkleForSale, ResultsWithoutMatchesOrTrinklesAreEmpty) {
    struct Case {
        const char* results;
        json value;
        bool empty;
    } cases[] = {
        {"no slots", {{"trinklehash", json::object()}}, true},
        {"no matches", {{"slots", json::array()}, {"trinklehash", json::object()}}, true},
        {"matches without trinklehash", {{"slots", json::array({{{"trinkleid", 1}}})}}, true},
        {"a match",
         {{"slots", json::array({{{"trinkleid", 1}}})}, {"trinklehash", json::object()}},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePages::ForSaleEmpty(*records::readForSaleSearchResult(c.value)), c.empty)
            << c.results;
    }
}

// The tests reach the page in two ways: through the dialog and the server with search, or straight
// with made-up results in the params of visit.
class ForSaleSearch : public screens_test::GuildRooms {
  protected:
    // The assertion needs a helper that returns void, and its failure ends this helper, not the
    // test that called it. Callers therefore check the page themselves.
    void search(const std::string& name) {
        GameUtils::ShowTrinkleForSaleSearchModal();
        // The dialog needs some time to open before its field can be typed into.
        harness().advance(20);
        ASSERT_TRUE(showing("Find Trinkle For Sale"));
        type("trinklename", name);
        tapTopmost("Search");
    }
};

TEST_F(ForSaleSearch, AMatchShowsItsPriceAndGuildAndOpensItsTrinkle) {
    search("lantern");
    ASSERT_TRUE(onShow("trinkleforsale"));
    for (const char* text : {"Search Again", "Trinkle For Sale:",
                             "contact guild masters or officers to negotiate or buy",
                             "Moth Lantern", "300 Gold", "[FOG]"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_FALSE(showing("Glass Eye")) << "only what is on sale";
    EXPECT_FALSE(showing("Find Trinkle For Sale")) << "the dialog closed";

    // The dialog was just shown to be closed, so finding its title again proves that this tap
    // opened it.
    tapText("Search Again");
    EXPECT_TRUE(showing("Find Trinkle For Sale"));
}

// No match still opens the page, unlike a refusal, which stays in the dialog.
TEST_F(ForSaleSearch, NoMatchShowsTheEmptyStateWithSearchAgain) {
    search("zeppelin");
    ASSERT_TRUE(onShow("trinkleforsale"));
    EXPECT_TRUE(showing("No trinkle found"));
    EXPECT_TRUE(showing("No matching trinkle found for sale in any warehouses"));
    harness().tap(harness().findText("Search Again"));
    harness().advance(20);
    EXPECT_TRUE(showing("Find Trinkle For Sale"));
}

TEST_F(ForSaleSearch, ARefusalKeepsTheDialogWithTheError) {
    // A name of nothing but spaces counts as no name.
    search("   ");
    EXPECT_FALSE(onShow("trinkleforsale"));
    EXPECT_TRUE(showing("Find Trinkle For Sale"));
    EXPECT_EQ(formText("response"), "Enter the name of a trinkle");
    auto input = GameUtils::FormInput("trinklename");
    // Stops here on a missing field, since the next check reads through the pointer.
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->isVisible()) << "the field is back for another try";
}

// The two slots each lack one thing: slot 5 has its trinkle but no entry for guild 9, slot 6 has
// guild 1 but no trinkle.
TEST_F(ForSaleSearch, AMissingTrinkleLeavesItsBlockEmptyAndAMissingGuildItsTag) {
    json lantern = testsupport::trinkle(5, "warehouse");
    lantern["name"] = "Moth Lantern";
    visit("trinkleforsale", {{"results",
                              {{"slots",
                                {{{"trinkleid", 5}, {"sale_price", 25000}, {"ownerid", 9}},
                                 {{"trinkleid", 6}, {"sale_price", 10}, {"ownerid", 1}}}},
                               {"trinklehash", {{"5", lantern}}},
                               {"guildhash", {{"1", {{"shortname", "FOG"}}}}}}}});
    // The price 25000 is written with a thousands separator, and the missing guild does not hide
    // it.
    EXPECT_TRUE(showing("25,000 Gold"));
    // Slot 6 shows neither its price nor its guild tag, because its whole block depends on the
    // trinkle.
    EXPECT_FALSE(showing("10 Gold"));
    EXPECT_FALSE(showing("[FOG]")) << "the tag goes with its trinkle's block";
    tapText("Moth Lantern");
    EXPECT_TRUE(visitsOf("trinkle_detail").empty()) << "only the detail button opens it";
    // Two slots but one button: the empty block offers no way to a detail page.
    ASSERT_EQ(images("images/buttons/list_detail_UP.png").size(), 1u);
    tapImage("images/buttons/list_detail_UP.png");
    harness().advance(20);
    ASSERT_EQ(visitsOf("trinkle_detail").size(), 1u);
    // The detail page receives the trinkle itself from the trinklehash, not just its id.
    EXPECT_EQ(visitsOf("trinkle_detail")[0]["item"]["name"], "Moth Lantern");
}

// Opened without any results in its params, the page has nothing to draw and hands over to
// mainpage.
TEST_F(ForSaleSearch, WithoutResultsTheMoreMenuOpens) {
    visit("trinkleforsale");
    EXPECT_TRUE(onShow("mainpage"));
}

}  // namespace
