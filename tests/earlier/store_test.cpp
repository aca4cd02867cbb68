// The earlier store against the development server: the balances coloured by their amount, the
// offers with their kit prices bought only at a row's right end through the player model, the
// ways to more cash (Buy More on a single tap only), and a Kindle Fire without them.
#include "earlier/store.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ads.hpp"
#include "engine/store.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// mira has 1,250 gold and 15 cash; the store sells an Energy Tonic for 5 cash, Mud Tea for 200
// gold, a free Peat Biscuit, a Research Kit for 150 gold and a Repair Kit for 250 gold.
class EarlierStore : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierStore() : ScreenFixture({.devServer = true}) {}
    // The store is not opened here, so that a test can first change the player's record or install
    // products and have the page built from them.
    void SetUp() override {
        screens_test::signInAsMira(*this);
        earlier_test::useEarlierScreens(*this, {});
    }
    void visit() {
        earlier::GamePages::ChangePage("store");
        // The offers are fetched when the page opens, so the replies must be in before a test
        // looks for them.
        awaitReplies(*this);
    }
    // A tap at design x on the row of the offer's name.
    void tapRow(const std::string& name, double x) {
        auto text = harness().findText(name);
        // A failed ASSERT ends this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_NE(text, nullptr) << name;
        // Two units below the top of the name's line is inside the row, so x alone decides which
        // part of the row is hit.
        harness().tapAt(x, text->contentBounds().yMin + 2);
        awaitReplies(*this);
        // The pause keeps this tap apart from the next one, which could otherwise count as the
        // second tap of a double tap.
        harness().advance(1000);
    }
};

TEST_F(EarlierStore, EachOffersNameAndQuoteLieOnItsArt) {
    visit();
    const auto arts = images("images/menu_pages/listbox_empty.png");
    // One piece of art for each of the five offers.
    ASSERT_EQ(arts.size(), 5u);
    const char* texts[][2] = {{"Energy Tonic", "Tastes of peat."},
                              {"Mud Tea", "Warms the boots."},
                              {"Peat Biscuit", "One a visit, on the house."}};
    for (const auto& pair : texts) {
        for (const char* text : pair) {
            auto shown = harness().findText(text);
            ASSERT_NE(shown, nullptr) << text;
            const auto line = shown->contentBounds();
            // A line passes when a single piece of art contains its whole height. One that
            // straddles two pieces fits neither and fails. The horizontal position is not
            // compared.
            auto art = std::find_if(arts.begin(), arts.end(), [&](const auto& image) {
                const auto box = image->contentBounds();
                return box.yMin <= line.yMin && line.yMax <= box.yMax;
            });
            EXPECT_NE(art, arts.end()) << text << " sticks out of its art";
        }
    }
}

TEST_F(EarlierStore, ShowsTheBalancesAndEveryOfferWithItsKitPrice) {
    // Set before the visit so that the page is built with it: an empty cash balance takes the bad
    // colour while the gold takes the good one.
    user::info["data"]["money_premium"] = 0;
    visit();
    EXPECT_EQ(received("api/get_buyables"), 1);
    for (const char* text : {"Gold remaining:", "1,250", "Cash Remaining:", "Items for sale",
                             "Energy Tonic", "Tastes of peat.", "5 Cash", "Mud Tea", "200 Gold",
                             "Peat Biscuit", "0 Gold", "Research Kit", "150 Gold", "Repair Kit",
                             "250 Gold", "Buy More", "Earn More", "General Store"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_EQ(harness().findText("1,250")->color(), cl_goodthings.color(255));
    EXPECT_EQ(harness().findText("0")->color(), cl_badthings.color(255));
    // As many buy controls as offers, the free one included.
    EXPECT_EQ(images("images/buttons/list_detail_UP.png").size(), 5u) << "a visible buy control";
}

TEST_F(EarlierStore, OnlyARowsRightEndBuysAndTheStoreReopensWithTheNewBalance) {
    visit();
    // Design x 100 is far from the right edge, while gameWidth() - 40 below falls within the 45
    // units that buy.
    tapRow("Mud Tea", 100);
    EXPECT_EQ(received("api/buy"), 0) << "left of the right 45 units";
    tapRow("Mud Tea", gameWidth() - 40);
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/buy")["id"], "30002");
    EXPECT_TRUE(showing("Purchase Complete"));
    EXPECT_EQ(received("api/get_buyables"), 2) << "the reopen fetches the offers again";
    // The purchase message is closed before the reopened store's balance is read, which is 1,250 -
    // 200 = 1,050.
    GameUtils::KillModal();
    harness().advance(400);
    EXPECT_TRUE(showing("1,050"));

    control("/_control/fault?action=api/buy&kind=error&error=Sold%20out");
    // The biscuit is free, so the refusal can come only from the injected fault and not from the
    // player's balance.
    tapRow("Peat Biscuit", gameWidth() - 40);
    EXPECT_TRUE(showing("Sold out"));
    EXPECT_EQ(globalRegistry.current_page_name, "store");
}

TEST_F(EarlierStore, BuyMoreOpensThePromptOnASingleTapAndEarnMoreTheOfferWall) {
    // The store is set up before the page opens. Its transaction callback does nothing, as this
    // test opens the prompt without buying.
    installStore({{.productIdentifier = "com.drossmoor.cash10",
                   .title = "A Purse of Cash",
                   .localizedPrice = "EUR 1"}})
        .init("apple", [](const engine::store::Transaction&) {});
    visit();
    // The text object is kept, so that the second tap goes to the same button after the prompt has
    // been closed.
    auto buy = harness().findText("Buy More");
    harness().tap(buy);
    settle();
    EXPECT_TRUE(showing("Get More Cash"));
    GameUtils::KillModal();
    harness().tap(buy);  // the second tap of a double tap
    settle();
    EXPECT_FALSE(showing("Get More Cash"));

    // After this pause the next tap is no longer taken as part of the double tap.
    harness().advance(1000);
    harness().tap(harness().findText("Earn More"));
    EXPECT_TRUE(engine::ads::offerWall().isShowing());
}

// Without the shared fixture, because the device profile has to be given when the screen is
// constructed and each model needs its own.
TEST(EarlierStoreDevice, AKindleFireShowsNeitherWayToMoreCash) {
    for (const char* model : {"iPhone", "Kindle Fire"}) {
        auto device = engine::system::defaultProfile();
        device.model = model;
        testsupport::ScreenFixture screen({.device = device});
        user::info = testsupport::playerRecord({}, {});
        // There is no server here, so the offers are placed in the record directly and the page is
        // opened with api_call set.
        user::info["buyables"] = json::array({{{"id", 1}, {"name", "Mud Tea"}, {"cost", 200}}});
        earlier_test::useEarlierScreens(screen, {});
        screen.open("store", {{"api_call", true}});
        const bool offered = std::string(model) != "Kindle Fire";
        EXPECT_EQ(screen.showing("Buy More"), offered) << model;
        EXPECT_EQ(screen.showing("Earn More"), offered) << model;
        // The offer must appear on both models, which shows that the missing buttons are not due
        // to an empty page.
        EXPECT_TRUE(screen.showing("Mud Tea")) << model;
    }
}

}  // namespace
