// The trinkle history page against the development server: the history fetched on each fresh
// visit and shown newest first, "No History", the way home when there is none, and a back
// navigation that shows the held list without asking again.
#include "screens/trinkle_history.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// The tests open pages, wait for the server's replies, then check both what is on screen and what
// the server's request log received.
class TrinkleHistory : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TrinkleHistory() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void SetUp() override { screens_test::signInAsMira(*this); }

    void visit(json trinkleId) {
        GamePages::ChangePage("trinkle_history",
                              std::make_shared<json>(json{{"trinkle_id", trinkleId}}));
        // The history arrives in a later reply, so the checks after a visit hold only once that
        // reply has been handled.
        awaitReplies(*this);
    }
    // A text that is not found gives -1; otherwise a smaller value means higher on the page, which
    // is how the order of entries is compared.
    double yOf(const std::string& text) const {
        auto object = harness().findText(text);
        return object ? object->contentBounds().yMin : -1;
    }
};

TEST_F(TrinkleHistory, TheDetailButtonOpensItNewestEntryFirst) {
    GamePages::ChangePage("trinkle_detail", std::make_shared<json>(json{{"item_id", 101}}));
    awaitReplies(*this);
    tapImage("images/buttons/trinkledetails_history_UP.png");
    awaitReplies(*this);
    EXPECT_EQ(globalRegistry.current_page_name, "trinkle_history");
    // The id reaches the server as the text "101", although the detail page was opened with the
    // number 101.
    EXPECT_EQ(control("/_control/requests").back()["params"]["trinkle_id"], "101");
    EXPECT_TRUE(showing("Trinkle History - "));
    EXPECT_TRUE(showing("Rusty Compass"));
    // A missing entry would give -1, so this stops the test before its place is compared.
    ASSERT_GT(yOf("Rakkled at the Sunken Mill"), 0);
    EXPECT_LT(yOf("Repaired at the workbench"), yOf("Rakkled at the Sunken Mill"));
    EXPECT_TRUE(showing("3:A"));
    EXPECT_EQ(countTexts("Q3"), 1);

    // Back from a page above it: the held list, no new request.
    GamePages::ChangePage("trinkle_detail", std::make_shared<json>(json{{"item_id", 102}}));
    awaitReplies(*this);
    tapImage("images/buttons/header_back_UP.png");
    awaitReplies(*this);
    EXPECT_EQ(globalRegistry.current_page_name, "trinkle_history");
    EXPECT_TRUE(showing("Repaired at the workbench"));
    // The count covers the whole test: the one request came from the history button, and the way
    // back added none.
    EXPECT_EQ(received("api/trinkle_history"), 1);
}

// An empty history and a refused one end differently: 103 stays on the page with its empty state,
// 999 lands on home with the error.
TEST_F(TrinkleHistory, AHeldTrinkleWithoutEntriesShowsNoHistoryAndAnUnknownOneGoesHome) {
    visit(103);
    EXPECT_EQ(globalRegistry.current_page_name, "trinkle_history");
    EXPECT_TRUE(showing("No History"));
    EXPECT_FALSE(showing("Trinkle History - "));
    EXPECT_EQ(image("images/menu_pages/items_bg_top.png"), nullptr) << "no panel around nothing";

    visit(999);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing("Trinkle history not found"));
}

// The first visit leaves 101's history in the record; the second must replace it, not show it
// under 102.
TEST_F(TrinkleHistory, AFreshVisitAsksAgainEvenWithAHistoryHeld) {
    visit(101);
    visit(102);
    EXPECT_EQ(received("api/trinkle_history"), 2);
    EXPECT_TRUE(showing("Traded from tomas"));
    EXPECT_FALSE(showing("Repaired at the workbench"));
}

// The rule is tested without a server: the visit's params and the player's record go in, and out
// comes whether to fetch, show or leave.
TEST(TrinkleHistoryVisit, OnlyTheHistoryOfTheAskedTrinkleCountsAsHeld) {
    using GamePages::FetchVisit;
    struct Case {
        const char* what;
        json params;
        json record;
        FetchVisit visit;
    };
    // The history is an empty array and still counts as held; what matters is that it is there and
    // was asked for 101.
    const json held101 = {{"trinkle_history", json::array()}, {"trinkle_history_asked", 101}};
    // The id is text here and a number in the record, so the two must be compared by value, not by
    // type.
    const json reopen = {{"trinkle_id", "101"}, {"api_call", true}};
    json back = reopen;
    // This flag alone tells a way back from a reopen after a fetch. Where the held history does
    // not fit, a way back fetches, while a reopen leaves, which keeps it from fetching in a loop.
    back["backtracking"] = true;
    json back102 = back;
    back102["trinkle_id"] = 102;
    const Case cases[] = {
        {"a fresh visit", {{"trinkle_id", 101}}, held101, FetchVisit::fetch},
        {"the reopen, its id as text", reopen, held101, FetchVisit::show},
        {"a reopen without the history",
         reopen,
         {{"trinkle_history_asked", 101}},
         FetchVisit::leave},
        {"a reopen of a history of no known trinkle",
         reopen,
         {{"trinkle_history", json::array()}},
         FetchVisit::leave},
        {"back to the held trinkle", back, held101, FetchVisit::show},
        {"back to another trinkle", back102, held101, FetchVisit::fetch},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePages::HistoryVisit(c.params, c.record), c.visit) << c.what;
    }
}

}  // namespace
