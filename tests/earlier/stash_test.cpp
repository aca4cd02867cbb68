// The earlier duffel bag against the development server: frames that hold every row, the
// selections and what the swap and the warehouse move send, the detail at a row's right end and
// the unzip on arrival only.
#include "earlier/stash.hpp"

#include <gtest/gtest.h>

#include <string>

#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

namespace display = engine::display;
using nlohmann::json;
using screens_test::awaitReplies;

class EarlierStash : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierStash() : ScreenFixture({.devServer = true}) {}
    void show() {
        // The warehouse is named here because the guild member's move ends on that page.
        earlier_test::useEarlierScreens(*this, {"guild_warehouse"});
        open("stash");
    }
    // A tap on the row of the trinkle's name, away from its right end.
    void select(const std::string& name) {
        harness().tap(harness().findText(name));
        // Time passes after each tap, so that two taps on the same row stay separate selections.
        harness().advance(1000);
    }
    // Counts rectangles of exactly this height. Comparing doubles for equality works here because
    // the heights are whole multiples of the 35-unit row.
    int framesOf(double height) const {
        int found = 0;
        for (const auto& object : harness().objects()) {
            auto rect = std::dynamic_pointer_cast<display::Rect>(object);
            found += rect && rect->height() == height ? 1 : 0;
        }
        return found;
    }
    // Counts over the whole log of played sounds, so the result is a running total for the test
    // and not the number since the last call.
    int unzips() const {
        int count = 0;
        for (const auto& sound : played()) {
            count += sound.file.filename() == "unzip.mp3" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(EarlierStash, EachFrameHoldsItsSlotsOrEveryTrinkleBeyondThem) {
    screens_test::signInAsMira(*this);
    show();
    for (const char* text : {"Equipped:", "Duffel Bag:", "Rusty Compass", "Moth Lantern",
                             "Glass Eye", "^-- Swap --v"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // Two of five slots are filled and one of the bag's twenty places, which leaves 3 and 19 empty
    // rows.
    EXPECT_EQ(countTexts(" - Empty Slot - "), 3 + 19) << "five slots, a bag of twenty";
    EXPECT_EQ(framesOf(5 * 35), 1);
    EXPECT_EQ(framesOf(20 * 35), 1);
    EXPECT_FALSE(showing("Move To Guild Warehouse")) << "mira is in no guild";

    // One slot for two equipped trinkles: no empty row is left above, so the 19 that remain are
    // the bag's, and the frame must be 2 * 35 = 70 high instead of 35. The page is opened again to
    // be built from the changed record.
    user::info["data"]["numslots"] = 1;
    open("stash");
    EXPECT_EQ(countTexts(" - Empty Slot - "), 19);
    EXPECT_EQ(framesOf(2 * 35), 1) << "the frame holds both equipped trinkles";
    // Both equipped names must end above the swap button, which they would run into if the frame
    // were sized by the slot count alone.
    const double swapTop = harness().findText("^-- Swap --v")->contentBounds().yMin;
    for (const char* name : {"Rusty Compass", "Moth Lantern"}) {
        EXPECT_LT(harness().findText(name)->contentBounds().yMax, swapTop) << name;
    }
}

TEST_F(EarlierStash, TheSwapSendsOnlyWhatIsStillSelected) {
    screens_test::signInAsMira(*this);
    show();
    select("Moth Lantern");
    select("Rusty Compass");
    // The second tap on the lantern takes it out of the selection, leaving the compass, 101, and
    // the glass eye, 103.
    select("Moth Lantern");
    select("Glass Eye");
    harness().tap(harness().findText("^-- Swap --v"));
    awaitReplies(*this);
    const json sent = screens_test::lastActionParamsOf(*this, "api/swap_stash");
    // The ids go out in two lists, one for the equipped trinkles and one for the bag.
    EXPECT_EQ(sent["usertrinkles"], "101");
    EXPECT_EQ(sent["stashtrinkles"], "103");
    EXPECT_EQ(globalRegistry.current_page_name, "home");
}

TEST_F(EarlierStash, TheRightEndOfARowOpensItsDetail) {
    screens_test::signInAsMira(*this);
    show();
    const auto bounds = harness().findText("Glass Eye")->contentBounds();
    // The tap takes its height from the name but lands 40 units from the right edge, where a row
    // opens the detail instead of being selected.
    harness().tapAt(gameWidth() - 40, (bounds.yMin + bounds.yMax) / 2);
    harness().advance(400);
    EXPECT_EQ(globalRegistry.current_page_name, "trinkle_detail");
    EXPECT_TRUE(showing("Nobody's, now.")) << "the glass eye's own quote";
}

TEST_F(EarlierStash, AGuildMemberMovesTheEquippedIdsBeforeTheBags) {
    screens_test::signInAsTomas(*this);
    show();
    ASSERT_TRUE(showing("Move To Guild Warehouse"));
    select("Moth Lantern");
    select("Rusty Compass");
    harness().tap(harness().findText("Move To Guild Warehouse"));
    awaitReplies(*this);
    // The ids are ordered by where the trinkles are, equipped first, and not by the order of the
    // taps.
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/warehouse_add")["trinkleids"],
              "201,202");
    EXPECT_EQ(globalRegistry.current_page_name, "guild_warehouse");
}

TEST_F(EarlierStash, TheUnzipPlaysOnArrivalOnly) {
    screens_test::signInAsMira(*this);
    show();
    EXPECT_EQ(unzips(), 1);
    open("stash");
    EXPECT_EQ(unzips(), 1) << "built again over itself";
    // Leaving for home first makes the next opening a change of page and not a rebuild, so the
    // backtracking flag alone accounts for the silence.
    open("home");
    open("stash", {{"backtracking", true}});
    EXPECT_EQ(unzips(), 1) << "a back navigation";
    open("home");
    open("stash");
    // A second arrival without that flag adds one to the running total.
    EXPECT_EQ(unzips(), 2);
}

}  // namespace
