// The trophy case pages against the development server: the summary with the beginner progress
// or the way to the featured trophies, the rarity lists fetched on each visit, the featured
// trophies of the player and of another player, and the way out of a refused fetch; the placing
// of trophies on their own.
#include "screens/trophies.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "screens/trophies_featured.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// mira's 102 Moth Lantern (rarity 2, "Common") is fully researched; her case starts empty.
class Trophies : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The screens are registered first and trinkle_detail is stubbed after them. The tests then
    // read the params a tap passed to that page from visitsOf, without the page itself being
    // drawn.
    Trophies() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"trinkle_detail"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Without params the trophies page is the summary; with a rarity it is that rarity's list,
    // which has to be fetched.
    void visit(const std::string& page, json params = json::object()) {
        GamePages::ChangePage(page, std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // Sent as mira straight to the server, as her own client would.
    void serverAction(const std::string& action, const std::string& trinkle) {
        testsupport::expectOutcome(server().payload(action, {{"usertrinkles", trinkle}}), "",
                                   testsupport::noCheck);
    }
    // A tap may open a page that fetches, so the replies are awaited before the caller checks
    // anything.
    void tapText(const std::string& text) {
        screens_test::tapInList(*this, harness().findText(text));
        awaitReplies(*this);
    }
    std::string page() const { return globalRegistry.current_page_name; }
};

// Mode 0 gives the progress and no button, mode 1 the button and no progress; the two are not
// shown together.
TEST_F(Trophies, TheSummaryDrawsAtOnceWithTheBeginnerProgressOrTheFeaturedButton) {
    struct Case {
        int mode;
        bool progress, button;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}}) {
        SCOPED_TRACE(c.mode);
        // The mode is changed in the client's own record before the visit, as the page reads it
        // when it draws.
        user::info["data"]["mode"] = c.mode;
        visit("trophies");
        EXPECT_TRUE(showing("Trophy Case"));
        EXPECT_TRUE(showing("Very Common"));
        EXPECT_EQ(showing("the Mudroom Progress"), c.progress);
        EXPECT_EQ(showing("View Featured Trophy Trinkle"), c.button);
        // The summary is drawn from what the client already holds, in either mode.
        EXPECT_EQ(received("api/trophies"), 0);
    }
    // The page left by the loop is that of its last case, mode 1, so the button is there to tap.
    tapText("View Featured Trophy Trinkle");
    EXPECT_EQ(page(), "trophies_featured");
    EXPECT_EQ(received("api/featured_trophies_get"), 1);
}

TEST_F(Trophies, ARarityListFetchesOnEachVisitAndShowsItsTrophiesOrTheVeil) {
    // The trophy must be in the case before the list is fetched, or rarity 2 would come back
    // empty.
    serverAction("api/trophy_put", "102");
    visit("trophies");
    tapText("Common");
    EXPECT_EQ(page(), "trophies");
    // The tap on "Common" became rarity 2, sent as text.
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/trophies")["rarity"], "2");
    EXPECT_TRUE(showing("Trophies -"));
    EXPECT_TRUE(showing("Moth Lantern"));
    tapText("Moth Lantern");
    // The next line takes the last visit, which needs at least one to exist.
    ASSERT_FALSE(visitsOf("trinkle_detail").empty());
    EXPECT_EQ(visitsOf("trinkle_detail").back()["item"]["id"], 102);

    // The one trophy in the case has rarity 2, so rarity 1 is fetched and found empty.
    visit("trophies", {{"rarity", 1}});
    EXPECT_EQ(received("api/trophies"), 2) << "a fresh visit fetches again";
    EXPECT_TRUE(showing("No Very Common trophies yet"));
    EXPECT_TRUE(showing("Fully researched items can be added to your trophy case"));
    // The strip's black swatch is above the veil and leads to the summary.
    auto rarity = harness().findText("RARITY");
    ASSERT_NE(rarity, nullptr);
    engine::display::ObjectPtr black;
    for (std::size_t i = 0; i < rarity->parent()->numChildren(); ++i) {
        // The cast gives null for children that are not rectangles, such as the label, and these
        // are passed over.
        auto swatch = std::dynamic_pointer_cast<engine::display::Rect>(rarity->parent()->child(i));
        // The first black rectangle is kept; later ones do not replace it.
        if (!black && swatch && swatch->fillColor() == cl_black.color(255)) {
            black = swatch;
        }
    }
    ASSERT_NE(black, nullptr);
    // The tap would not get through if the veil of the empty list lay over the strip.
    harness().tap(black);
    awaitReplies(*this);
    EXPECT_TRUE(showing("Trophy Case"));
}

TEST_F(Trophies, FeaturedTrophiesOfThePlayerAndOfAnotherPlayer) {
    // The trophy is put in the case first and featured second.
    serverAction("api/trophy_put", "102");
    serverAction("api/featured_trophy_add", "102");
    visit("trophies_featured");
    // The visit named no player, so the page filled in the id of the signed-in one and wrote it to
    // the current params.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "id"), 1) << "the player's own id";
    EXPECT_TRUE(showing("Featured"));
    EXPECT_TRUE(showing("Moth Lantern"));

    // Player 2 has featured nothing, so the empty text speaks of "they" and suggests a message.
    visit("trophies_featured", {{"id", 2}});
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/featured_trophies_get")["id"], "2");
    EXPECT_TRUE(showing("No featured trophies yet"));
    EXPECT_TRUE(
        showing("They haven't featured any trophies yet.  Perhaps send a message asking "
                "them to feature a few of their proudest finds."));

    // With the trophy no longer featured, the player's own page is empty too, but its text
    // explains how to feature one.
    serverAction("api/featured_trophy_remove", "102");
    visit("trophies_featured");
    EXPECT_TRUE(
        showing("Feature some trophies by browsing your trophy case and going to the "
                "detail page of your favorite trinkle.  Click 'Feature' at the bottom of "
                "the detail page."));
}

// The page changes before the error is shown, so the message appears over the trophy case and not
// over a half-built page.
TEST_F(Trophies, ARefusedFeaturedFetchOpensTheTrophyCaseBeforeTheErrorShows) {
    // The server is told to answer this action with an error; %20 is the space in "Case locked".
    control("/_control/fault?action=api/featured_trophies_get&kind=error&error=Case%20locked");
    visit("trophies_featured", {{"id", 2}});
    EXPECT_EQ(page(), "trophies");
    EXPECT_TRUE(showing("Case locked"));
    EXPECT_TRUE(showing("Trophy Case")) << "a page with its top bar and menu bar";
}

TEST(TrophyRules, PlacesInOrderTheLaterOfTwoInOnePlaceAndWhenToFetch) {
    // Position 3 is given twice and position 1 as text. Id 3 takes the place of id 1, and id 2
    // comes first, which leaves 2, 3.
    const json trophies = {
        {{"id", 1}, {"position", 3}}, {{"id", 2}, {"position", "1"}}, {{"id", 3}, {"position", 3}}};
    std::vector<int> ids;
    for (const json& row : GamePages::TrophyRows(trophies, GamePages::TrophyPlace::Case)) {
        ids.push_back(row["id"]);
    }
    EXPECT_EQ(ids, (std::vector<int>{2, 3}));
    // Featured rows are placed by "_position", case rows by "position"; this row has just the
    // former and is still found.
    EXPECT_EQ(
        GamePages::TrophyRows({{{"id", 9}, {"_position", 1}}}, GamePages::TrophyPlace::Featured)
            .size(),
        1u);
    // A missing list gives no rows and no error.
    EXPECT_TRUE(GamePages::TrophyRows(nullptr, GamePages::TrophyPlace::Case).empty());

    // Without a rarity there is nothing to fetch; with one, the fetch comes before the drawing.
    EXPECT_FALSE(GamePages::TrophiesFetchFirst(json::object()));
    EXPECT_TRUE(GamePages::TrophiesFetchFirst({{"rarity", 2}}));
    // The text "7" must count as the player's own id 7. If it did not, both calls would give the
    // text for another player and be equal.
    EXPECT_NE(GamePages::FeaturedEmptyText("7", 7), GamePages::FeaturedEmptyText(8, 7));
}

}  // namespace
