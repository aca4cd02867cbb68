// What the screens share: the list frame's order, deferred taps, selections with gaps, and
// leaving a failed fetch pass or a missing record for a page the player can leave.
#include "kit/conventions.hpp"

#include <gtest/gtest.h>

#include "kit/frame.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using testsupport::ScreenFixture;

namespace display = engine::display;

// Two facts decide the visit: the api_call mark in the params and whether the data is held.
// Without the mark the page fetches even when it holds data. With the mark it shows what it holds,
// and holding nothing it leaves, unless backtracking is set too, which turns leaving into a fetch.
TEST(FetchFirst, AReopenNeverFetchesAgainButABackNavigationMay) {
    using GamePages::FetchVisit;
    const struct {
        json params;
        bool holds;
        FetchVisit visit;
    } cases[] = {
        {json::object(), true, FetchVisit::fetch},
        {json::object(), false, FetchVisit::fetch},
        {{{"api_call", true}}, true, FetchVisit::show},
        {{{"api_call", true}}, false, FetchVisit::leave},
        {{{"api_call", true}, {"backtracking", true}}, true, FetchVisit::show},
        {{{"api_call", true}, {"backtracking", true}}, false, FetchVisit::fetch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::FetchFirstVisit(c.params, c.holds), c.visit) << c.params << c.holds;
    }
}

// Here the caller names the member that marks a reopen, so api_call no longer counts. A null
// member is the same as an absent one and fetches, while an empty array or a number such as 7 is a
// mark, and whether the data is held then decides between showing and leaving.
TEST(FetchFirst, AReopenMarkedByAMemberOfItsOwnFollowsTheSameRule) {
    using GamePages::FetchVisit;
    const struct {
        json params;
        bool holds;
        FetchVisit visit;
    } cases[] = {
        {{{"api_call", true}}, false, FetchVisit::fetch},
        {{{"sites", nullptr}}, false, FetchVisit::fetch},
        {{{"sites", json::array()}}, true, FetchVisit::show},
        {{{"sites", 7}}, false, FetchVisit::leave},
        {{{"sites", 7}, {"backtracking", true}}, false, FetchVisit::fetch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::FetchFirstVisit(c.params, "sites", c.holds), c.visit) << c.params;
    }
}

TEST(FetchFirst, AReopenWithoutItsDataLeavesForTheParentWithTheError) {
    ScreenFixture screens;
    screens.stubPages({"trophies", "home"});
    user::info = testsupport::playerRecord({}, {});
    bool fetched = false;
    // A false result tells the page to stop drawing. The fetch callback must stay unused on this
    // path, since a reopened page that fetched could fail and reopen without end. The last
    // argument names the page to leave for.
    EXPECT_FALSE(GamePages::HoldsFetched(
        {{"api_call", true}}, false, [&] { fetched = true; }, "trophies"));
    screens.settle();
    EXPECT_FALSE(fetched);
    EXPECT_EQ(globalRegistry.current_page_name, "trophies");
    EXPECT_TRUE(screens.showing("Invalid response from server"));
    // With the data held the result is true and the callback is again not run, so the caller goes
    // on to draw from what it has.
    EXPECT_TRUE(GamePages::HoldsFetched({{"api_call", true}}, true, [&] { fetched = true; }));
    EXPECT_FALSE(fetched);
}

TEST(ListFrame, BackgroundVeilListTopBarAndMenuBarLieInThatOrder) {
    ScreenFixture screens;
    user::info = testsupport::playerRecord({}, {});
    auto page = display::newGroup();
    auto content = display::newGroup();
    display::newRect(content.get(), 0, 0, 100, 300);
    auto veil = display::newGroup();
    auto list = GamePages::FrameListPage(*page, content, {.veil = veil});
    // Counted from the back, the background is child 0 and the top and menu bars are children 3
    // and 4, so the list scrolls beneath both bars.
    ASSERT_EQ(page->numChildren(), 5u);
    EXPECT_EQ(page->child(1), veil);
    EXPECT_EQ(page->child(2), list);
    EXPECT_EQ(list->y(), 80);
    // The tutorial scrolls the list view that is the first child of this group.
    EXPECT_EQ(content->ref("scroll_table"), list);
    // The framed panel is sized to the content and lies at its back.
    EXPECT_GE(content->child(0)->contentBounds().yMax, 300);
    // The content came with one rectangle ending at 300. The panel is inserted at index 0, in
    // front of nothing, which makes two children and moves the rectangle to index 1.
    EXPECT_EQ(content->numChildren(), 2u);
}

// The count tells the two cases apart: the first tap runs once the clock moves, the second is
// dropped because the page changes before it does. Opening "plain" from "plain" is enough of a
// change to drop it.
TEST(DeferredTap, RunsOneMillisecondLaterUnlessThePageChangesFirst) {
    ScreenFixture screens;
    GamePages::registerPage("plain", [](const PageParams&) {
        return GamePages::PageGroup{.group = display::newGroup()};
    });
    GamePages::ChangePage("plain");
    int runs = 0;
    GamePages::DeferTap("descTap", [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    screens.harness().advance(20);
    EXPECT_EQ(runs, 1);
    GamePages::DeferTap("descTap", [&] { ++runs; });
    GamePages::ChangePage("plain");
    screens.harness().advance(20);
    EXPECT_EQ(runs, 1);
}

TEST(Selections, CountOnlyWhatIsStillSelectedAcrossGaps) {
    ScreenFixture screens;
    GamePages::NewSelections({"selected_equipped"});
    // A reference into the registry, so the assignment below changes the very list that
    // SelectedIds() reads by name.
    auto& list = globalRegistry.registeredPageVariables.values["selected_equipped"];
    EXPECT_TRUE(list.is_array() && list.empty());
    list = json::array({4, nullptr, "9"});
    // A deselected entry leaves null in its place. The ids on either side keep their order and
    // their own JSON types, here the number 4 and the text "9".
    EXPECT_EQ(GamePages::SelectedIds("selected_equipped"), (std::vector<json>{4, "9"}));
    // This name was not given to NewSelections(), and reading it gives an empty list.
    EXPECT_TRUE(GamePages::SelectedIds("selected_stash").empty());
}

// A page whose fetch pass sends a player action that the server refuses.
class FetchPass : public ::testing::Test {
  protected:
    // The page marks its fetch pass, naming the parent, before it sends the request, so that a
    // refusal already knows where to go.
    FetchPass() {
        screens_test::useAppScreens(screens);
        GamePages::registerPage("fetching", [](const PageParams&) {
            GamePages::MarkFetchPass("home");
            user::getBuyables();
            return GamePages::PageGroup{.group = display::newGroup()};
        });
        user::info = testsupport::playerRecord({}, {});
    }
    ScreenFixture screens;
};

// Both halves matter: the current page is home, and the error box is still open there. An error
// shown before the page change would belong to the page being left.
TEST_F(FetchPass, AFailedFetchOpensTheParentBeforeTheErrorShows) {
    screens.answer("api/get_buyables", {{"success", 0}, {"error", "Store closed"}});
    GamePages::ChangePage("fetching");
    screens.harness().advance(100);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_NE(screens.harness().findText("Store closed"), nullptr);
    EXPECT_TRUE(globalRegistry.modal_mode);
}

// The request is sent after home has opened, not from inside the "fetching" page's builder, so the
// refusal has no parent to go to and only the error box appears.
TEST_F(FetchPass, AFailureOnAPageThatDrewItsDataLeavesThePageAlone) {
    screens.answer("api/get_buyables", {{"success", 0}, {"error", "Store closed"}});
    GamePages::ChangePage("home");
    user::getBuyables();
    screens.harness().advance(100);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_EQ(screens.visits.size(), 0u);
    EXPECT_NE(screens.harness().findText("Store closed"), nullptr);
}

TEST(MissingRecord, ThePageChangesFirstAndTheErrorShowsOnTheNewPage) {
    ScreenFixture screens;
    screens_test::useAppScreens(screens);
    user::info = testsupport::playerRecord({}, {});
    // Both results are checked with no clock step between, so the page change and the error happen
    // within this one call.
    GamePages::ShowElsewhere("home", "Trinkle item not found");
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_NE(screens.harness().findText("Trinkle item not found"), nullptr);
}

TEST(EmptyState, TheVeilCoversTheGameAreaWithABoldTitleAboveTheMiddle) {
    ScreenFixture screens;
    auto veil = GameUtils::GetNothing("No History", "Fight someone first");
    // The cast gives null for another kind of child, so the assertion after it guards the reads
    // that follow. An alpha of 180 out of 255 leaves the page faintly visible through the cover.
    auto cover = std::dynamic_pointer_cast<display::Rect>(veil->child(0));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->fillColor().a, 180);
    auto title = std::dynamic_pointer_cast<display::Text>(veil->child(1));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "No History");
    EXPECT_EQ(title->font(), display::kSystemFontBold);
    EXPECT_EQ(title->y(), gameHeight() / 2 - 30);
}

}  // namespace
