// The earlier trinkle detail: its button table beside the live page's refusals, the bars'
// length, and against the development server the panels of a trinkle, inactive buttons that do
// nothing and an active one that reaches the server.
#include "earlier/trinkle_detail.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier/nav-bar.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "screens/trinkle_detail.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using earlier::GamePages::DetailButton;
using earlier::GamePages::DetailButtonKind;
using earlier::GamePages::DetailOwner;
using nlohmann::json;
using Buttons = std::vector<DetailButton>;

// Builds an equipped trinkle of player 1 and lays the changes over it key by key. An unchanged
// trinkle needs json::object(): merge_patch replaces the whole target when the patch is not an
// object, so a null would wipe it out.
json item(json changes) {
    json trinkle = {{"id", 7},      {"ownerid", 1}, {"location", "equipped"},
                    {"quality", 3}, {"rarity", 2},  {"research", 40}};
    trinkle.merge_patch(changes);
    return trinkle;
}

// The three buttons of an equipped trinkle in the order the page gives them. The order matters,
// since the vectors are compared element by element. Only the first label varies, between upgrade
// and repair.
Buttons workbench(const char* upgradeLabel, const char* upgrade, const char* research,
                  const char* trophy) {
    return {{DetailButtonKind::Upgrade, upgradeLabel, upgrade},
            {DetailButtonKind::Research, "Use Research Potion", research},
            {DetailButtonKind::Trophy, "Add to Trophy Case", trophy}};
}

TEST(EarlierDetailButtons, FollowTheOwnerThePlaceTheKitsAndTheResearch) {
    // Both owners have id 1, the owner that item() sets, so they differ only in their kits and in
    // featuring trinkle 7, the id that item() gives.
    const DetailOwner kits{.id = 1, .repairKit = 501, .researchKit = 502, .featuredIds = {7}};
    const DetailOwner bare{.id = 1};
    // The cases follow an order of precedence. Another player's trinkle has no buttons. A special
    // one offers its use or nothing, even as a trophy. An ordinary trophy can be featured or
    // un-featured. What remains gets the three workbench buttons, where quality 6 stops the
    // upgrade, rarity 16 stops upgrade and research, and research at 100 ends the potion and opens
    // the trophy case.
    const struct {
        const char* name;
        json trinkle;
        bool special, usable;
        const DetailOwner& owner;
        Buttons shown;
    } cases[] = {
        {"another player's", item({{"ownerid", 2}}), false, false, kits, {}},
        {"usable special",
         item(json::object()),
         true,
         true,
         kits,
         {{DetailButtonKind::Use, "Use it!", ""}}},
        {"special not usable", item(json::object()), true, false, kits, {}},
        {"special trophy", item({{"location", "trophy"}}), true, true, kits, {}},
        {"featured trophy",
         item({{"location", "trophy"}}),
         false,
         false,
         kits,
         {{DetailButtonKind::Feature, "Un-feature from Trophy Case", "bad"}}},
        {"trophy not featured",
         item({{"location", "trophy"}}),
         false,
         false,
         bare,
         {{DetailButtonKind::Feature, "Feature in Trophy Case", "good"}}},
        {"quality 5 with kits", item({{"quality", 5}}), false, false, kits,
         workbench("Upgrade Item", "cool", "good", "inactive")},
        {"quality 6", item({{"quality", 6}}), false, false, kits,
         workbench("Upgrade Item", "inactive", "good", "inactive")},
        {"quality 0", item({{"quality", 0}}), false, false, kits,
         workbench("Repair Item", "cool", "good", "inactive")},
        {"rarity 16", item({{"rarity", 16}}), false, false, kits,
         workbench("Upgrade Item", "inactive", "inactive", "inactive")},
        {"researched", item({{"research", 100}}), false, false, kits,
         workbench("Upgrade Item", "cool", "inactive", "good")},
        {"no kits", item(json::object()), false, false, bare,
         workbench("Upgrade Item", "inactive", "inactive", "inactive")},
    };
    for (const auto& c : cases) {
        // The raw record is converted first, as the buttons are worked out from the typed record
        // and not from the JSON.
        EXPECT_EQ(earlier::GamePages::DetailButtons(records::trinkleAsShown(c.trinkle), c.special,
                                                    c.usable, c.owner),
                  c.shown)
            << c.name;
    }
}

// Both screens share one refusal function, and the screen passed in decides the limit: quality 4
// is allowed on both, 5 on the earlier one alone and 6 on neither.
TEST(EarlierDetailButtons, TheUpgradeRefusalPartsOnlyAtQualityFive) {
    using ::GamePages::DetailScreen;
    const struct {
        double quality;
        bool live, earlier;
    } cases[] = {{4, true, true}, {5, false, true}, {6, false, false}};
    for (const auto& c : cases) {
        const records::TrinkleRecord trinkle =
            records::trinkleAsShown(item({{"quality", c.quality}}));
        // The negation is true when there is no refusal, so the table's flags read as "upgrade
        // allowed". A kit id is passed in each call, so a missing kit cannot be the cause of a
        // refusal.
        EXPECT_EQ(!::GamePages::UpgradeRefusal(trinkle, 501, DetailScreen::Live), c.live)
            << c.quality;
        EXPECT_EQ(!::GamePages::UpgradeRefusal(trinkle, 501, DetailScreen::Earlier), c.earlier)
            << c.quality;
    }
}

class EarlierDetail : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierDetail() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        screens_test::signInAsMira(*this);
        // The history page is named so that visits to it are recorded, and a test can read the
        // parameters it was opened with.
        earlier_test::useEarlierScreens(*this, {"trinkle_history"});
    }
};

TEST_F(EarlierDetail, TheBarsLeaveRoomOnlyForTheKitButtons) {
    // The kit buttons stand beside the bars and take 160 units of the width, against 20 without
    // them.
    const double kitsRoom = gameWidth() - 160;
    // The looks are left blank because the length depends on the kinds of button and not on their
    // state.
    EXPECT_DOUBLE_EQ(earlier::GamePages::DetailBarLength(workbench("Upgrade Item", "", "", "")),
                     kitsRoom);
    EXPECT_DOUBLE_EQ(earlier::GamePages::DetailBarLength(
                         {{DetailButtonKind::Feature, "Feature in Trophy Case", "good"}}),
                     gameWidth() - 20);
    // With no buttons the bars are as long as with the feature button, so that button takes no
    // room from them.
    EXPECT_DOUBLE_EQ(earlier::GamePages::DetailBarLength({}), gameWidth() - 20);
}

TEST_F(EarlierDetail, ShowsTheTrinkleOnItsPanelsAndItsInactiveButtonsDoNothing) {
    open("trinkle_detail", {{"item_id", 101}});
    ASSERT_EQ(globalRegistry.current_page_name, "trinkle_detail");
    for (const char* text : {"Rusty Compass", "Q3", "Tool", "It still points somewhere.",
                             "Base:", "v3 Quality:", "Total:", "Research Progress: 40%",
                             "Quality Life: 30 attacks", "History"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_NE(image("images/icons/tool_icon.png"), nullptr);
    EXPECT_TRUE(showing("Upgrade Item")) << "no repair kit: inactive";
    harness().tap(harness().findText("Upgrade Item"));
    harness().tap(harness().findText("Add to Trophy Case"));
    // Waiting here gives a wrongly sent request time to arrive, without which the zero counts
    // below could pass too early.
    screens_test::awaitReplies(*this);
    EXPECT_EQ(received("api/workbench_invoke"), 0);
    EXPECT_EQ(received("api/trophy_put"), 0);
    EXPECT_EQ(globalRegistry.current_page_name, "trinkle_detail");

    harness().tap(harness().findText("History"));
    harness().advance(400);
    // One tap must give exactly one visit, and the history must be opened for the trinkle on show.
    const auto histories = visitsOf("trinkle_history");
    ASSERT_EQ(histories.size(), 1u);
    EXPECT_EQ(histories[0]["trinkle_id"], 101);
}

TEST_F(EarlierDetail, TheBottomButtonStandsUnderThePanelsAndAboveTheTabBar) {
    open("trinkle_detail", {{"item_id", 101}});
    // Gives the bounds of the button around a label, taken from the label's parent. A missing
    // label records a failure and yields default bounds, so the test goes on without a null
    // access.
    auto bounds = [&](const char* label) {
        auto text = harness().findText(label);
        EXPECT_NE(text, nullptr) << label;
        return text ? text->parent()->contentBounds() : engine::display::Bounds{};
    };
    const auto trophy = bounds("Add to Trophy Case");
    // Y grows downwards, so the trophy button's top must be at or below the bottom of the upgrade
    // button and of the last panel text.
    EXPECT_GE(trophy.yMin, bounds("Upgrade Item").yMax);
    EXPECT_GE(trophy.yMin, harness().findText("Quality Life: 30 attacks")->contentBounds().yMax);
    // The navigation bar takes the lowest kNavBarHeight units of the screen, and the button has to
    // end above them.
    EXPECT_LE(trophy.yMax, gameHeight() - earlier::GameUtils::kNavBarHeight);
}

TEST_F(EarlierDetail, AResearchedTrinkleGoesIntoTheTrophyCaseAtOnce) {
    // The lantern's trophy button is active, unlike that of the compass, 101, whose research
    // stands at 40%.
    open("trinkle_detail", {{"item_id", 102}});
    EXPECT_TRUE(showing("Moth Lantern"));
    harness().tap(harness().findText("Add to Trophy Case"));
    screens_test::awaitReplies(*this);
    // One tap is enough to send the id, with no further choice to make, and the page then gives
    // way to home.
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/trophy_put")["usertrinkles"], "102");
    EXPECT_EQ(globalRegistry.current_page_name, "home");
}

TEST_F(EarlierDetail, AnotherPlayersTrinkleHasNoButtonsAndItsFillsStayInTheirFullBars) {
    // The whole record is passed in place of an id, which lets the test choose another owner and
    // values beyond the bars' range.
    open("trinkle_detail", {{"item",
                             {{"id", 201},
                              {"trinkletypeid", 1001},
                              {"ownerid", 2},
                              {"location", "equipped"},
                              {"quality", 1},
                              {"research", 250},
                              {"life", 999}}}});
    // The text shows the research as it stands, 250%, although the bar's fill stops at the full
    // length.
    EXPECT_TRUE(showing("Research Progress: 250%"));
    for (const char* button : {"Upgrade Item", "Use Research Potion", "Add to Trophy Case"}) {
        EXPECT_FALSE(showing(button)) << button;
    }
    std::vector<double> widths;
    for (const auto& object : harness().objects()) {
        auto rect = std::dynamic_pointer_cast<engine::display::Rect>(object);
        // The bars are picked out by their height of 15 units, tracks and fills alike.
        if (rect && rect->height() == 15) {
            widths.push_back(rect->width());
        }
    }
    // Without workbench buttons each bar is gameWidth() - 20 long. A fill that simply followed the
    // percentage would be two and a half times that.
    EXPECT_EQ(widths, std::vector<double>(4, gameWidth() - 20)) << "two tracks, two full fills";
}

TEST_F(EarlierDetail, AMissingTrinkleGoesHomeWithTheError) {
    // No trinkle with this id is found, so the detail must not stay open: the player ends on home
    // and the reason is shown there.
    open("trinkle_detail", {{"item_id", 999}});
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing("Item not there anymore"));
}

}  // namespace
