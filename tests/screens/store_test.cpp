// The store page against the development server: the balances, the offers with their prices, a
// purchase with one tap and its notice on the reopened store, drags that are not taps, the ways to
// more cash, and the way out of a refused fetch; its rules on their own.
#include "screens/store.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/store.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// mira has 1,250 gold and 15 cash; the store sells an Energy Tonic for 5 cash, Mud Tea for 200
// gold, a free Peat Biscuit, a Research Kit for 150 gold and a Repair Kit for 250 gold.
class Store : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Store() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // The offers arrive by request after the page change, so the replies are awaited before a test
    // looks for them.
    void visit() {
        GamePages::ChangePage("store");
        awaitReplies(*this);
    }
    void tapText(const std::string& text) {
        screens_test::tapInList(*this, harness().findText(text));
        awaitReplies(*this);
    }
};

TEST_F(Store, ShowsTheBalancesAndEveryOfferWithItsPrice) {
    visit();
    EXPECT_EQ(received("api/get_buyables"), 1);
    for (const char* text :
         {"Gold remaining:", "1,250", "Cash Remaining:", "15", "Items for sale", "Energy Tonic",
          "Tastes of peat.", "5 Cash", "Mud Tea", "200 Gold", "Peat Biscuit", "Free!",
          "Research Kit", "150 Gold", "Repair Kit", "250 Gold", "Buy More", "Earn More"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // Green marks a balance above zero; StoreRules below checks the red of an empty one.
    EXPECT_EQ(harness().findText("1,250")->color(), cl_green.color(255));
    // The count matches the five offers, one picture for each.
    EXPECT_EQ(images("images/icons/store_icon.png").size(), 5u);
}

TEST_F(Store, ATapBuysAtOnceAndTheNoticeStaysOnTheReopenedStore) {
    visit();
    // A tap on the offer's name is enough: the purchase is sent without a question in between.
    tapText("Mud Tea");
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/buy")["id"], "30002");
    EXPECT_EQ(globalRegistry.current_page_name, "store");
    // The purchase reopens the store, and the notice has to outlive that rebuild to be seen at
    // all.
    EXPECT_TRUE(showing("Purchase Complete"));
    EXPECT_EQ(received("api/get_buyables"), 2) << "the reopen fetches the offers again";
    GameUtils::KillModal();
    harness().advance(400);
    // The new balance is 1,250 less the 200 of the tea. Text and record are both checked, as the
    // page could show a stale number beside a correct record.
    EXPECT_TRUE(showing("1,050"));
    EXPECT_EQ(field(user::data(), "money"), 1050);
}

TEST_F(Store, ARefusedPurchaseShowsTheServersErrorAndKeepsThePage) {
    user::info["data"]["money_premium"] = 0;
    // The encoded text arrives as "You can't afford that", with %20 for the spaces and %27 for the
    // apostrophe. The fault is set before the visit but names api/buy, so the offers still load.
    control("/_control/fault?action=api/buy&kind=error&error=You%20can%27t%20afford%20that");
    visit();
    tapText("Energy Tonic");
    EXPECT_TRUE(showing("You can't afford that"));
    EXPECT_EQ(globalRegistry.current_page_name, "store");
    EXPECT_TRUE(showing("Energy Tonic"));
}

TEST_F(Store, ADragThatEndsOnAnOfferBuysNothing) {
    visit();
    auto from = harness().findText("Energy Tonic");
    auto to = harness().findText("Peat Biscuit");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    using engine::display::Phase;
    // The finger keeps its x and moves straight from one offer to another, so the touch begins and
    // ends on something that could be bought.
    const double x = from->x();
    harness().touch(Phase::Began, x, from->y());
    harness().touch(Phase::Moved, x, (from->y() + to->y()) / 2);
    harness().touch(Phase::Ended, x, to->y());
    // Waiting gives a purchase sent by mistake the time to reach the server; without it the count
    // of 0 could come too early.
    awaitReplies(*this);
    EXPECT_EQ(received("api/buy"), 0);
}

TEST_F(Store, BuyMoreOffersThePacksOfThePlatformsStore) {
    // The platform's store is set up and started before the page opens, so the pack is on offer
    // when "Buy More" is tapped. Nothing is bought here, hence the empty transaction handler.
    auto& platform = installStore({{.productIdentifier = "com.drossmoor.cash10",
                                    .title = "A Purse of Cash",
                                    .localizedPrice = "EUR 1"}});
    platform.init("apple", [](const engine::store::Transaction&) {});
    visit();
    harness().tap(harness().findText("Buy More"));
    settle();
    EXPECT_TRUE(showing("Get More Cash"));
    EXPECT_TRUE(showing("A Purse of Cash"));
    EXPECT_TRUE(showing("EUR 1"));
}

TEST_F(Store, ARefusedOffersFetchOpensHomeBeforeTheErrorShows) {
    control("/_control/fault?action=api/get_buyables&kind=error&error=Store%20closed");
    visit();
    // The store has nothing to show without its offers, so the player ends on home, with the
    // server's message visible there.
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing("Store closed"));
}

// Touching edges count as inside, so a label exactly as wide as its button passes.
bool within(const engine::display::Bounds& inner, const engine::display::Bounds& outer) {
    return inner.xMin >= outer.xMin && inner.xMax <= outer.xMax && inner.yMin >= outer.yMin &&
           inner.yMax <= outer.yMax;
}

// Each test of this suite runs once per device name. The name must be a profile the engine knows,
// because the constructor dereferences the lookup's result.
class StoreOnDevice : public ::testing::TestWithParam<const char*>,
                      public testsupport::ScreenFixture {
  protected:
    StoreOnDevice()
        : ScreenFixture({.device = *engine::system::profileNamed(GetParam()), .devServer = true}) {
        GamePages::registerScreens();
    }
    void SetUp() override { screens_test::signInAsMira(*this); }
};

// Both cash buttons lie on the balance panel, their labels on their pictures, and the offers
// start below the panel.
TEST_P(StoreOnDevice, TheCashButtonsAndTheirLabelsLieOnTheBalancePanel) {
    GamePages::ChangePage("store");
    awaitReplies(*this);
    auto panels = images("images/menu_pages/listbox_empty_large.png");
    ASSERT_FALSE(panels.empty());
    // The balance panel is the topmost: the offer rows are drawn on the same picture.
    const auto top =
        std::min_element(panels.begin(), panels.end(), [](const auto& a, const auto& b) {
            return a->contentBounds().yMin < b->contentBounds().yMin;
        });
    const auto panel = (*top)->contentBounds();
    auto pictures = images("images/buttons/menu_button_blank_UP.png");
    // On this page the picture belongs to the two cash buttons alone, so the count also shows that
    // both were built.
    ASSERT_EQ(pictures.size(), 2u);
    for (const char* label : {"Buy More", "Earn More"}) {
        SCOPED_TRACE(label);
        auto text = harness().findText(label);
        ASSERT_NE(text, nullptr);
        const auto bounds = text->contentBounds();
        EXPECT_TRUE(within(bounds, panel)) << bounds.yMax << " below " << panel.yMax;
        // The label has to lie completely within one picture; half on each of two would not do.
        EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [&](const auto& picture) {
            return within(bounds, picture->contentBounds());
        })) << "on its button";
    }
    for (const auto& picture : pictures) {
        EXPECT_TRUE(within(picture->contentBounds(), panel));
    }
    // The heading may touch the panel's lower edge but not overlap it.
    EXPECT_GE(harness().findText("Items for sale")->contentBounds().yMin, panel.yMax);
    expectLayout();
}

INSTANTIATE_TEST_SUITE_P(Devices, StoreOnDevice, ::testing::Values("iphone", "ipad", "android"));

TEST(StoreRules, PricesBalancesAndTheCashButtons) {
    struct Price {
        json offer;
        const char* text;
        ColorTriple colour;
    };
    // Gold goes first when an offer has both prices: 1500 gold and 5 cash read "1,500 Gold". Cash
    // counts when the gold price is 0, even if it is stored as the string "12". Without either
    // price the offer is free, whether the fields are 0 or missing.
    const Price prices[] = {
        {{{"cost", 1500}, {"cost_premium", 5}}, "1,500 Gold", cl_gold},
        {{{"cost", 0}, {"cost_premium", "12"}}, "12 Cash", cl_goodthings},
        {{{"cost", 0}, {"cost_premium", 0}}, "Free!", cl_orange},
        {json::object(), "Free!", cl_orange},
    };
    for (const auto& c : prices) {
        json offer = c.offer;
        // The rows leave the id out, one of them being an empty object, so it is added before
        // reading to make each a buyable whose result can be dereferenced.
        offer["id"] = 1001;
        auto price = GamePages::StoreOfferPrice(*records::readBuyable(offer));
        EXPECT_EQ(price.text, c.text) << c.offer;
        EXPECT_EQ(price.colour.color(255), c.colour.color(255)) << c.offer;
    }
    EXPECT_EQ(GamePages::StoreBalanceColour(0).color(255), cl_red.color(255));
    EXPECT_EQ(GamePages::StoreBalanceColour(3).color(255), cl_green.color(255));
    // The edge moves from 167 to 185 at 1000, where the balance gains a digit and a comma and
    // needs more room.
    EXPECT_EQ(GamePages::StoreBalanceEdge(999), 167);
    EXPECT_EQ(GamePages::StoreBalanceEdge(1000), 185);
    EXPECT_FALSE(GamePages::StoreOffersMoreCash("Kindle Fire"));
    EXPECT_TRUE(GamePages::StoreOffersMoreCash("iPhone"));
}

}  // namespace
