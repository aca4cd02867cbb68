// The earlier trinkle history and trophy pages: the history fetched on each fresh visit and shown
// from its last entry, its heading's colour; the trophy case that fetches even for its summary,
// a rarity's boxed rows with every trophy of a shared place kept, the detail zone at the right
// end; the featured trophies of the player and of another; the placing rules of both generations.
#include "earlier/trophies.hpp"

#include <gtest/gtest.h>

#include "earlier/trinkle_history.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/rarity.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "screens/trophies.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Each test starts signed in as mira, with the earlier pages routed. Visits to the pages named in
// SetUp can be read back with visitsOf, which is how the detail test sees where a tap led.
class EarlierTrophies : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierTrophies() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        screens_test::signInAsMira(*this);
        earlier_test::useEarlierScreens(*this, {"trinkle_detail", "home"});
    }
    // Waits for the server's replies before returning, so an assertion right after a visit sees
    // the page built from fetched data and the request already recorded.
    void visit(const std::string& page, json params = json::object()) {
        earlier::GamePages::ChangePage(page, std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // A text that is not on screen gives -1, which would sort above everything. Tests that compare
    // two places therefore first check that a text is there, by a count or by a value above 0.
    double yOf(const std::string& text) const {
        auto object = harness().findText(text);
        return object ? object->contentBounds().yMin : -1;
    }
    void tapText(const std::string& text) {
        screens_test::tapInList(*this, harness().findText(text));
        awaitReplies(*this);
    }
    // Speaks to the server without going through any page, so the change shows only once a page
    // fetches again.
    void serverAction(const std::string& action, const std::string& trinkle) {
        testsupport::expectOutcome(server().payload(action, {{"usertrinkles", trinkle}}), "",
                                   testsupport::noCheck);
    }
    // The trophies of rarity 3 held in the record, shown without a fetch.
    void showHeld(const json& trophies) {
        // The record has to be set before the visit. With api_call true the page takes it as
        // already fetched, so the handmade trophies are not replaced by a reply.
        user::info["trophies"] = trophies;
        visit("trophies", {{"rarity", 3}, {"api_call", true}});
    }
    // The position is raw json, so a test can give a number or a string. Each trophy has attack
    // 47, so counting the text "47" counts the rows that draw stats.
    json trophy(int id, json position, bool missing = false) const {
        return {{"id", id},
                {"name", "Trophy " + std::to_string(id)},
                {"rarity", 3},
                {"quality", 5},
                {"attack", 47},
                {"defense", 2},
                {"position", position},
                {"is_missing_trinkletype", missing}};
    }
};

TEST_F(EarlierTrophies, TheHistoryIsFetchedOnEachVisitAndShownFromItsLastEntry) {
    visit("trinkle_history", {{"trinkle_id", 101}});
    // The number 101 given to the page reaches the server as the string "101"; request parameters
    // are compared as text.
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/trinkle_history")["trinkle_id"], "101");
    EXPECT_TRUE(showing("Trinkle History - "));
    EXPECT_EQ(harness().findText("Rusty Compass")->color(),
              GameUtils::GetRarityColor(1)->color(255));
    // The repair lies above the rakkling because the last entry of the history is drawn first. The
    // check against 0 proves the lower text was found.
    ASSERT_GT(yOf("Rakkled at the Sunken Mill"), 0);
    EXPECT_LT(yOf("Repaired at the workbench"), yOf("Rakkled at the Sunken Mill"));
    visit("trinkle_history", {{"trinkle_id", 101}});
    // The same trinkle is asked for twice and fetched twice: a history held from the first visit
    // does not stand in for the second.
    EXPECT_EQ(received("api/trinkle_history"), 2);

    // A trinkle without entries keeps the page but drops its heading. An id the server does not
    // know (999) instead sends the player home with a message.
    visit("trinkle_history", {{"trinkle_id", 103}});
    EXPECT_TRUE(showing("No History"));
    EXPECT_FALSE(showing("Trinkle History - "));
    visit("trinkle_history", {{"trinkle_id", 999}});
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing("Trinkle history not found"));
}

TEST(EarlierHistoryHeading, TheNameTakesItsRaritysColourOrTheDarkInfoColour) {
    auto colour = [](const json& entry) {
        // The entry goes through the record reader first, so a rarity of 2 and one of "2" end in
        // the same colour.
        return earlier::GamePages::HistoryNameColour(records::readTrinkleHistoryEntry(entry));
    };
    EXPECT_EQ(colour({{"rarity", 2}}).color(255), GameUtils::GetRarityColor(2)->color(255));
    EXPECT_EQ(colour({{"rarity", "2"}}).color(255), GameUtils::GetRarityColor(2)->color(255));
    // An entry with no rarity falls back to the dark info colour and not to the colour of some
    // default rarity.
    EXPECT_EQ(colour(json::object()).color(255), cl_infotextdark.color(255));
}

TEST_F(EarlierTrophies, TheSummaryFetchesTooAndLeadsToTheFeaturedTrophies) {
    // Mode 0 is the beginner's state; set before the visit, it shows that the featured button does
    // not depend on progress.
    user::info["data"]["mode"] = 0;
    visit("trophies");
    EXPECT_EQ(received("api/trophies"), 1) << "the earlier summary fetches on a fresh visit";
    // The summary's request names no rarity, while the visit to one rarity further down sends "2".
    EXPECT_TRUE(screens_test::lastActionParamsOf(*this, "api/trophies")["rarity"].is_null());
    for (const char* text : {"Trophies -", "Overall", "Trophy Case", "Very Common", "RARITY"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_TRUE(showing("View Featured Trophy Trinkle")) << "also for a beginner";
    EXPECT_FALSE(showing("the Mudroom Progress"));
    tapText("View Featured Trophy Trinkle");
    EXPECT_EQ(globalRegistry.current_page_name, "trophies_featured");
    // The button passes on the signed-in player's id, so the featured page opens on mira's own
    // trophies.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "id"), 1) << "the player's own";
    visit("trophies");
    tapText("Common");
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/trophies")["rarity"], "2");
    EXPECT_TRUE(showing("No Common trophies yet"));
    EXPECT_TRUE(showing("RARITY")) << "the strip stays over the veil";
}

TEST_F(EarlierTrophies, EveryTrophyOfASharedPlaceIsShownInPlaceOrder) {
    // Places 3, "1" and 3 come out as trophies 2, 1, 3: the string "1" sorts as a number, and the
    // two at place 3 stay in the order given.
    showHeld({trophy(1, 3), trophy(2, "1"), trophy(3, 3)});
    for (const char* name : {"Trophy 1", "Trophy 2", "Trophy 3"}) {
        // Exactly one of each name, so a shared place neither drops a trophy nor draws it twice.
        EXPECT_EQ(countTexts(name), 1) << name;
    }
    EXPECT_LT(yOf("Trophy 2"), yOf("Trophy 1"));
    EXPECT_LT(yOf("Trophy 1"), yOf("Trophy 3")) << "a shared place keeps the reply's order";
    EXPECT_EQ(images("images/buttons/list_detail_UP.png").size(), 3u);
}

TEST_F(EarlierTrophies, OnlyARowsRightEndOpensTheDetailAlsoForAMissingType) {
    // Trophy 2 is marked as a missing type, so only trophy 1 draws the detail icon and the attack
    // of 47. Both counts are therefore 1 although there are two rows.
    showHeld({trophy(1, 1), trophy(2, 2, true)});
    EXPECT_EQ(images("images/buttons/list_detail_UP.png").size(), 1u) << "none for the missing";
    EXPECT_EQ(countTexts("47"), 1) << "no stats for the missing type";
    auto missing = harness().findText("Trophy 2");
    ASSERT_NE(missing, nullptr);
    // Two units below the top of the name lies inside the second row. Both taps use this height,
    // so only their distance from the right edge differs.
    const double y = missing->contentBounds().yMin + 2;
    harness().tapAt(100, y);
    harness().advance(400);
    EXPECT_TRUE(visitsOf("trinkle_detail").empty()) << "left of the zone";
    harness().tapAt(gameWidth() - 40, y);
    // The tap lands 40 from the right edge. It opens the detail even though this row draws no icon
    // there, and the page gets the item and the way back.
    harness().advance(400);
    ASSERT_EQ(visitsOf("trinkle_detail").size(), 1u);
    EXPECT_EQ(visitsOf("trinkle_detail")[0]["item"]["id"], 2);
    EXPECT_EQ(visitsOf("trinkle_detail")[0]["backtrack_page"], "trophies");
}

TEST_F(EarlierTrophies, FeaturedTrophiesOfThePlayerAndOfAnotherPlayer) {
    // The trinkle is put into the trophy case first and featured second; the page then shows it by
    // name.
    serverAction("api/trophy_put", "102");
    serverAction("api/featured_trophy_add", "102");
    visit("trophies_featured");
    // Visited without an id, the page writes the player's own id into the current parameters, so
    // later readers of them find one.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "id"), 1);
    EXPECT_TRUE(showing("Featured"));
    EXPECT_TRUE(showing("Moth Lantern"));

    // Another player's id goes to the server as "2", and the empty state speaks about "them"
    // instead of giving the player a hint.
    visit("trophies_featured", {{"id", 2}});
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/featured_trophies_get")["id"], "2");
    EXPECT_TRUE(showing("No featured trophies yet"));
    EXPECT_TRUE(
        showing("They haven't featured any trophies yet.  Perhaps send a message asking "
                "them to feature a few of their proudest finds."));

    // Taking away the only featured trophy brings up the player's own empty text, which differs
    // from the one for another player.
    serverAction("api/featured_trophy_remove", "102");
    visit("trophies_featured");
    EXPECT_TRUE(
        showing("Feature some trophies by browsing your trophy case and going to the "
                "detail page of your favorite trinkle."));
}

// One placing rule and one fetch rule serve both generations; they differ on shared places and on
// the summary's fetch.
TEST(TrophyRulesOfBothGenerations, SharedPlacesAndTheSummarysFetch) {
    const json trophies = {
        {{"id", 1}, {"position", 3}}, {{"id", 2}, {"position", "1"}}, {{"id", 3}, {"position", 3}}};
    // Returns the ids in the order the rows would be drawn, so one comparison covers both which
    // trophies are kept and how they are sorted.
    auto ids = [&](bool keepTies) {
        std::vector<int> shown;
        for (const json& row :
             GamePages::TrophyRows(trophies, GamePages::TrophyPlace::Case, keepTies)) {
            shown.push_back(row["id"]);
        }
        return shown;
    };
    // Trophies 1 and 3 share place 3. Without ties the later one, 3, takes the place, which leaves
    // 2 and 3.
    EXPECT_EQ(ids(false), (std::vector<int>{2, 3})) << "live: the later of a place";
    EXPECT_EQ(ids(true), (std::vector<int>{2, 1, 3})) << "earlier: all, in the list's order";
    // A record that was never filled is null and must give no rows instead of throwing.
    EXPECT_TRUE(GamePages::TrophyRows(nullptr, GamePages::TrophyPlace::Case, true).empty());
}

}  // namespace
