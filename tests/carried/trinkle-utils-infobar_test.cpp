// The zoo game's info bar: its money words and colours, the consultant row, the panel's hold on
// modal_mode and its pull tab, and the bar's removal.
#include "carried/lib-trinkle-utils/infobar.hpp"

#include <gtest/gtest.h>

#include <string>

#include "carried/lib-trinkle-utils/modal.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"
#include "engine/runtime.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/zoo-game.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::trinkle_utils::GameUtils;
namespace zoo_kit = carried::trinkle_utils;

// Fills the player with figures that show the display rules: negative cash, a profit of zero and
// scores that are fractions of one. Tests overwrite single figures before they build a bar.
class TrinkleInfoBar : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TrinkleInfoBar() {
        zoo.player = {
            {"user_name", "mira"},   {"level", 3},          {"visitors", 1500},
            {"animals_count", 12},   {"species_count", 3},  {"cash", -2500},
            {"acclaim", 900},        {"alliance", "North"}, {"revenue", 400},
            {"overhead", -250},      {"profit", 0},         {"accelerator_end", "943941600"},
            {"animal_score", 0.756}, {"parking_score", 1}};
    }
    ZooGame zoo;

    std::shared_ptr<display::Object> pullTab() {
        // A bar must be set before this is called, because the locked pointer is used without a
        // check.
        return zoo_kit::globals().info_bar.lock()->ref("pull_group");
    }
    // A single tap handed to the pull tab itself (an error's overlay lies over the bar).
    bool tapPullTab() {
        // Returns what the dispatch reports, so a test can tell a tap the tab handled from one it
        // let through.
        return pullTab()->dispatch({.name = "tap", .numTaps = 1, .target = pullTab()});
    }
};

TEST_F(TrinkleInfoBar, MoneyReadsWithItsSignAndColour) {
    kit::SetInfoBar(false, true);
    harness().advance(20);
    int negativeCash = 0;  // the stats row's, and the panel's in the alert colour
    for (const auto& text : harness().texts()) {
        if (text->text() == "$-2,500") {
            // The two texts get different weights so that one sum tells them apart: 11 is one text
            // in the alert colour and one in another, while two alike would give 2 or 20.
            negativeCash += text->color() == cl_badthings.color(255) ? 10 : 1;
        }
    }
    EXPECT_EQ(negativeCash, 11);
    // The overhead has its minus before the dollar sign, while the cash above has it after.
    ASSERT_TRUE(harness().findText("-$250"));
    auto profit = harness().findText("$0");
    ASSERT_TRUE(profit);
    // A profit of zero is neither a loss nor a gain, so it takes neither of the two colours.
    EXPECT_NE(profit->color(), cl_badthings.color(255));
    EXPECT_NE(profit->color(), (display::Color{100, 255, 100, 255}));
    // The same counts appear twice with different spacing, so each spelling proves a text of its
    // own.
    EXPECT_TRUE(harness().findText("12/3"));
    EXPECT_TRUE(harness().findText("12 / 3"));
    // 0.756 is cut to 75 and not rounded up to 76.
    EXPECT_TRUE(harness().findText("75%"));
    EXPECT_TRUE(harness().findText("100%"));
    EXPECT_FALSE(harness().findText("Consultant Term Left:"));
    EXPECT_TRUE(harness().findText("4:59"));
    EXPECT_EQ(zoo_kit::globals().dayTimer.lock(), harness().findText("4:59"));
}

TEST_F(TrinkleInfoBar, OverheadAndProfitSignsAndTheConsultantsTerm) {
    auto now = engine::runtime().clock().osTime();
    struct Case {
        json overhead, profit, end;
        bool consultant;
    };
    // Overhead reads as a cost whichever sign it comes with: 250 and -250 both give "-$250". The
    // term's end is one hour ahead in the first case and ten seconds past in the second, and only
    // the first shows the consultant row.
    const Case cases[] = {{250, -5, now + 3600, true}, {-250, 5, now - 10, false}};
    for (const Case& c : cases) {
        zoo.player["overhead"] = c.overhead;
        zoo.player["profit"] = c.profit;
        zoo.player["accelerator_end"] = c.end;
        // The old bar is removed and a new one built so that the changed figures are the ones on
        // show.
        kit::KillInfoBar();
        kit::SetInfoBar(false, true);
        harness().advance(20);
        EXPECT_TRUE(harness().findText("-$250")) << c.overhead;
        // The profit keeps its sign after the dollar, so -5 is looked up as "$-5".
        auto profit = harness().findText("$" + c.profit.dump());
        ASSERT_TRUE(profit) << c.profit;
        const display::Color expected = c.profit.get<double>() < 0
                                            ? cl_badthings.color(255)
                                            : display::Color{100, 255, 100, 255};
        EXPECT_EQ(profit->color(), expected);
        EXPECT_EQ(harness().findText("Consultant Term Left:") != nullptr, c.consultant);
        kit::KillInfoBar();
    }
}

TEST_F(TrinkleInfoBar, OpenAtOnceHoldsModalModeAndTheTabWaitsForAnOpenError) {
    kit::SetInfoBar(false, true);
    // Checked before the clock moves: the panel takes modal_mode as soon as the bar is set, not
    // with a later frame.
    EXPECT_TRUE(globalRegistry.modal_mode);
    harness().advance(20);
    EXPECT_TRUE(harness().findText("Scorecard"));
    harness().tap(pullTab());
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(harness().findText("Scorecard"));

    kit::ShowError("Oops");
    EXPECT_FALSE(tapPullTab());  // not swallowed
    // The wait gives a panel time to open, so its absence afterwards means that the refused tap
    // started nothing. The same wait after KillModal() does bring it up.
    harness().advance(400);
    EXPECT_FALSE(harness().findText("Scorecard"));
    kit::KillModal();
    EXPECT_TRUE(tapPullTab());
    harness().advance(400);
    EXPECT_TRUE(harness().findText("Scorecard"));
    EXPECT_TRUE(globalRegistry.modal_mode);
}

TEST_F(TrinkleInfoBar, RemovingTheBarWithItsPanelOpenFreesModalMode) {
    auto bar = kit::SetInfoBar(false, true);
    kit::KillInfoBar();
    EXPECT_FALSE(bar->alive());
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(zoo_kit::globals().dayTimer.lock());
    // A notice can be shown again, which would not be so if the removed panel still held
    // modal_mode.
    EXPECT_TRUE(kit::ShowNotice("Next"));

    kit::KillModal();
    auto page = display::newGroup();
    auto first = kit::SetInfoBar();
    page->insert(first);
    // Setting the bar anew with true removes the earlier one even though it has been inserted into
    // a page.
    kit::SetInfoBar(true);
    EXPECT_FALSE(first->alive());
}

}  // namespace
