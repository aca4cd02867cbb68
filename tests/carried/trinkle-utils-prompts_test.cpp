// The zoo game's kit: the buy and owned words, the net count, the buy prompt's slider and costs,
// and the store prompt.
#include "carried/lib-trinkle-utils/prompts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carried/lib-trinkle-utils/modal.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/records/zoo.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/zoo-game.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace store = engine::store;
namespace kit = carried::trinkle_utils::GameUtils;
namespace zoo_kit = carried::trinkle_utils;

// Holds what the prompt tests share: the zoo game's state, which tests fill before they open a
// prompt, and a way to work the slider by screen position.
class TrinklePrompts : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    ZooGame zoo;

    void touchSliderAt(double fraction) {
        // The track is 150 wide and centred on 160, so it runs from 85 to 235: a fraction of 0.4
        // touches x = 145 and 0.6 touches x = 175.
        double x = 160 - 75 + 150 * fraction;
        // The touch begins and ends at one point with no move between, so the chosen step comes
        // from the place touched and not from a drag.
        harness().touch(display::Phase::Began, x, sliderY());
        harness().touch(display::Phase::Ended, x, sliderY());
    }
    // The slider's touch area: 30 below the slider group, which stands under the cost line.
    double sliderY() const {
        // Needs an open buy prompt, since the position is taken from its cost line.
        auto cost = harness().findText("Cost: ");
        return cost->y() + 10 + 30;
    }
};

TEST_F(TrinklePrompts, TheWordsFollowTheItemAndTheBuildingFlag) {
    // The player owns item 7 and nothing else, which is what sets "Upgrade" for item 7 apart from
    // "Build" for item 9 below.
    zoo.player["items"] = {{"7", {{"quantity", 1}}}};
    struct Case {
        json item;
        bool building;
        kit::ActionLabels words;
    };
    // A property with neither price nor upkeep is hired, even with the building flag set.
    // Otherwise the flag gives "Build", or "Upgrade" for an owned item. Without the flag, animals
    // are adopted and properties bought, except that property 8 is built while property 40, with
    // the same price and upkeep, is bought. Numbers come both as numbers and as strings and must
    // read the same.
    const Case cases[] = {
        {{{"type", "property"}, {"price", "0"}, {"incremental_upkeep", "0"}},
         true,
         {"Hire", "Employed"}},
        {{{"id", 8}, {"type", "property"}, {"price", 10}, {"incremental_upkeep", 0}},
         false,
         {"Build", "Built"}},
        {{{"id", 40}, {"type", "property"}, {"price", 10}, {"incremental_upkeep", "0"}},
         false,
         {"Buy", "Owned"}},
        {{{"id", "40"}, {"type", "property"}, {"price", 10}, {"incremental_upkeep", "0"}},
         true,
         {"Build", "Built"}},
        {{{"id", 7}, {"type", "animals"}, {"price", 10}}, true, {"Upgrade", "Built"}},
        {{{"id", 9}, {"type", "animals"}, {"price", 10}}, true, {"Build", "Built"}},
        {{{"id", 9}, {"type", "animals"}, {"price", 10}}, false, {"Adopt", "Residing"}},
        {{{"id", 9}, {"type", "property"}, {"price", 10}, {"incremental_upkeep", "5"}},
         false,
         {"Buy", "Owned"}},
    };
    for (const Case& c : cases) {
        kit::ActionLabels words =
            kit::GetActionLabels(records::readZooItem(c.item).valueOr(), c.building);
        EXPECT_EQ(words.buy, c.words.buy) << c.item << c.building;
        EXPECT_EQ(words.owned, c.words.owned) << c.item << c.building;
    }
    // Released animals are taken off and bred ones added: 5 - 2 + 1 = 4, here read from strings.
    EXPECT_DOUBLE_EQ(kit::NetItemQuantity(records::readZooOwnedItem(
                         {{"quantity", "5"}, {"released", "2"}, {"bred", "1"}})),
                     4);
}

TEST_F(TrinklePrompts, TheBuyPromptPricesTheChosenQuantityAgainstTheCash) {
    zoo.animals["3"] = {{"id", 3}, {"item_name", "Lion"}, {"price", 500}, {"type", "animals"}};
    // Cash of 1000 at a price of 500 pays for exactly two, so steps 2 and 3 fall on either side of
    // the limit.
    zoo.player = {{"cash", 1000}, {"items", {{"3", {{"quantity", 5}}}}}};
    kit::ShowBuyPrompt("animals", 3, 4);
    EXPECT_TRUE(harness().findText("Adopt Lion"));
    EXPECT_TRUE(harness().findText("Residing: "));
    EXPECT_TRUE(harness().findText("5"));
    ASSERT_TRUE(harness().findText("$500"));
    // The prompt opens at a quantity of one. The cost has the item colour while the cash covers it
    // and the requirements colour beyond that.
    EXPECT_EQ(harness().findText("$500")->color(), zoo_kit::cl_itemcost.color(255));
    touchSliderAt(0.4);  // step 2: 1000, the whole cash
    ASSERT_TRUE(harness().findText("$1,000"));
    // A cost equal to the cash still counts as covered.
    EXPECT_EQ(harness().findText("$1,000")->color(), zoo_kit::cl_itemcost.color(255));
    EXPECT_TRUE(harness().findText("2"));
    touchSliderAt(0.6);  // step 3: one unit of price more than the cash
    ASSERT_TRUE(harness().findText("$1,500"));
    EXPECT_EQ(harness().findText("$1,500")->color(), zoo_kit::cl_requirements.color(255));

    auto buy = harness().findText("Adopt");
    harness().tap(buy);
    ASSERT_EQ(zoo.modified.size(), 1u);
    // The quantity sent is the slider's last step, 3, although its cost of 1500 is more than the
    // cash: the colour warns but does not hold back the request.
    EXPECT_EQ(zoo.modified[0],
              (json{{"id", 3}, {"quantity", 3}, {"type", "animals"}, {"action", "purchase"}}));
    EXPECT_TRUE(globalRegistry.modal_mode);
}

TEST_F(TrinklePrompts, ALongCostIsDrawnSmallerAndADoubleTapBuysNothing) {
    zoo.properties["12"] = {{"id", 12},
                            {"item_name", "Aviary"},
                            {"price", 1000000},
                            {"type", "property"},
                            {"incremental_upkeep", "3"}};
    // Nothing of this item is owned, so the prompt leaves out the owned line, as checked below.
    kit::ShowBuyPrompt("property", 12, 1);
    auto cost = harness().findText("$1,000,000");
    ASSERT_TRUE(cost);
    // "$1,000,000" has ten characters and is drawn at size 13 to fit its line.
    EXPECT_DOUBLE_EQ(cost->size(), 13);
    EXPECT_EQ(cost->color(), zoo_kit::cl_requirements.color(255));
    EXPECT_FALSE(harness().findText("Owned: "));
    // The clock does not advance between the two taps, so the second counts as a double tap and
    // only one purchase is recorded.
    harness().tap(harness().findText("Buy"));
    harness().tap(harness().findText("Buy"));
    EXPECT_EQ(zoo.modified.size(), 1u);
}

// Adds a platform store to the prompt tests. A test calls openStore() before it shows the
// purchases prompt, and the store's answers arrive only when settle() runs.
class TrinkleStore : public TrinklePrompts {
  protected:
    std::vector<store::Transaction> bought;
    void openStore() {
        // The packs are listed with the dearer one first, so that a test can tell the prompt's own
        // order from the store's.
        auto& platform = installStore(
            {{.productIdentifier = "zoo.pack2", .title = "Big pack", .localizedPrice = "$9.99"},
             {.productIdentifier = "zoo.pack1", .title = "Small pack", .localizedPrice = "$1.99"}});
        // The listener writes to this fixture's list, which is how a test sees a purchase that has
        // gone through.
        platform.init("apple", [this](const store::Transaction& t) { bought.push_back(t); });
    }
};

TEST_F(TrinkleStore, TheRowsComeWithTheStoresAnswerAndATapBuysUnderTheIndicator) {
    openStore();
    kit::ShowPurchasesPrompt();
    // The prompt opens at once with its title and the indicator; the rows have to wait for the
    // store's answer.
    EXPECT_TRUE(globalRegistry.activity_indicator.lock());
    EXPECT_TRUE(harness().findText("Get Wildlife Contributions"));
    EXPECT_FALSE(harness().findText("Small pack"));
    settle();
    EXPECT_FALSE(globalRegistry.activity_indicator.lock());
    auto small = harness().findText("Small pack");
    auto big = harness().findText("Big pack");
    ASSERT_TRUE(small && big);
    // Rows are 40 apart, and the small pack stands above the big one although the store listed it
    // second.
    EXPECT_DOUBLE_EQ(big->y() - small->y(), 40);
    // A tap on the price closes the prompt and shows the indicator at once, while the transaction
    // comes with the next settle().
    harness().tap(harness().findText("$9.99"));
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_TRUE(globalRegistry.activity_indicator.lock());
    settle();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].productIdentifier, "zoo.pack2");
}

TEST_F(TrinkleStore, AnAnswerForAClosedPromptIsDropped) {
    openStore();
    kit::ShowPurchasesPrompt();
    kit::KillModal();
    // Another modal is open when the late answer comes, so rows drawn into whatever modal is
    // current would show up here.
    kit::InitModal(200, 100, {.title = "Other"});
    settle();
    EXPECT_TRUE(harness().findText("Other"));
    EXPECT_FALSE(harness().findText("Small pack"));
    // The dropped answer must still take the indicator away, or it would stay over the screen.
    EXPECT_FALSE(globalRegistry.activity_indicator.lock());
}

}  // namespace
