// The framework kit's buy-currency prompt: the built-in products, the store's products by the
// configured ids per platform, the Earn button and a store answer after the prompt closed.
#include "carried/lib/game-utils/purchases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carried/lib/game-utils/modal.hpp"
#include "engine/ads.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace store = engine::store;
namespace kit = carried::framework::GameUtils;

// Position ties these lists to the tiers set in configure(): the second id belongs to the tier
// "60". The Android list has the same order but other names, so a mix-up of platforms would show.
const std::vector<std::string> kIds = {"gem.small", "gem.mid", "gem.big"};
const std::vector<std::string> kAndroidIds = {"a.small", "a.mid", "a.big"};

// Both platforms' ids are set whatever the device, which leaves the choice between them to the
// code under test.
void configure() {
    gen_config["product_ids"] = kIds;
    gen_config["android_product_ids"] = kAndroidIds;
    gen_config["currency_name"] = "Gems";
    gen_config["product_tiers"] = {"10", "60", "300"};
    gen_config["game_name"] = "Wordy";
}

class FrameworkPurchases : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The options go to the screen fixture, so a derived fixture can change the device. The
    // settings are written in the body, after the screen fixture has been built.
    explicit FrameworkPurchases(testsupport::ScreenOptions options = {}) : ScreenFixture(options) {
        configure();
    }

    // Titles come from the id and prices from the position in the sold list: the third product
    // sold costs "EUR 3". With canLoad false the store cannot deliver its products and the prompt
    // has to use the built-in ones.
    store::Store& openStore(const std::vector<std::string>& sold, bool canLoad = true) {
        std::vector<store::Product> products;
        for (std::size_t i = 0; i < sold.size(); ++i) {
            products.push_back({.productIdentifier = sold[i],
                                .title = "Pack " + sold[i],
                                .localizedPrice = "EUR " + std::to_string(i + 1)});
        }
        auto& platform = installStore(products, canLoad);
        // The listener only records, so a test can compare what was bought once settle() has let
        // the purchase through.
        platform.init("apple", [this](const store::Transaction& t) { bought.push_back(t); });
        return platform;
    }

    std::vector<store::Transaction> bought;
};

TEST_F(FrameworkPurchases, WithoutTheStoresProductsTheBuiltInRowsComeAtOnceAndBuyTheConfiguredId) {
    // The store sells the right ids but cannot load them. The rows are checked without a settle(),
    // as they have to be there in the same step as the prompt.
    openStore(kIds, false);
    kit::ShowPurchasesPrompt();
    EXPECT_TRUE(harness().findText("Get More Gems"));
    EXPECT_FALSE(harness().findText("Loading..."));
    double y = 0;
    for (const auto& [title, price] :
         {std::pair{"10 Wordy Coins", "$0.99"}, std::pair{"60 Wordy Coins", "$4.99"},
          std::pair{"300 Wordy Coins", "$19.99"}}) {
        auto row = harness().findText(title);
        ASSERT_TRUE(row) << title;
        ASSERT_TRUE(harness().findText(price)) << price;
        // Each row must lie below the one before it, so the tiers are shown in the configured
        // order.
        EXPECT_GT(row->y(), y);
        y = row->y();
    }
    // Tapping the price is enough to buy the row. $4.99 is the second row, so the id bought must
    // be the second configured one, "gem.mid".
    harness().tap(harness().findText("$4.99"));
    settle();
    EXPECT_FALSE(globalRegistry.modal_mode);
    // The prompt is gone but the activity indicator is still up, although the purchase has already
    // reached the recording listener.
    EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].productIdentifier, "gem.mid");
}

TEST_F(FrameworkPurchases, TheStoresRowsFollowTheConfiguredOrderAndEarnOpensTheOfferWall) {
    // The store lists the big pack first and lacks the middle one. The rows must still follow the
    // configured ids, so small comes above big, and the missing id adds no row between them.
    openStore({"gem.big", "gem.small"});
    kit::ShowPurchasesPrompt();
    EXPECT_TRUE(harness().findText("Loading..."));
    settle();
    EXPECT_FALSE(harness().findText("Loading..."));
    auto first = harness().findText("Pack gem.small");
    auto last = harness().findText("Pack gem.big");
    ASSERT_TRUE(first && last);
    EXPECT_DOUBLE_EQ(last->y() - first->y(), 40);
    harness().tap(harness().findText("Earn Gems"));
    settle();
    EXPECT_FALSE(globalRegistry.modal_mode);
    // Earn shares the prompt with the buy rows, so this makes sure the tap closed it without
    // buying anything.
    EXPECT_TRUE(bought.empty());
    EXPECT_TRUE(engine::ads::offerWall().isShowing());
}

TEST_F(FrameworkPurchases, WithDebugEarnThereIsNoEarnButtonAndWithNoIdsNoRows) {
    debug_earn = true;
    // The store still sells three products, but with no configured ids none of them is asked for.
    // The prompt then shows its heading without rows and does not stay on "Loading...".
    gen_config.erase("product_ids");
    openStore(kIds);
    kit::ShowPurchasesPrompt();
    settle();
    // The flag is global and is read while the prompt is built, so it can be put back before the
    // checks.
    debug_earn = false;
    EXPECT_TRUE(harness().findText("Get More Gems"));
    EXPECT_FALSE(harness().findText("Earn Gems"));
    EXPECT_FALSE(harness().findText("Loading..."));
    EXPECT_FALSE(harness().findText("EUR 1"));
}

TEST_F(FrameworkPurchases, AnAnswerAfterThePromptClosedIsDropped) {
    openStore(kIds);
    kit::ShowPurchasesPrompt();
    // The prompt is closed while the store's answer is still outstanding. When settle() brings the
    // answer, another modal is open, and the rows must not be drawn into it.
    kit::KillModal();
    harness().advance(20);
    GameUtils::ShowDescriptionModal("Other", "Another modal took the slot");
    settle();
    EXPECT_TRUE(harness().findText("Other"));
    EXPECT_FALSE(harness().findText("Pack gem.small"));
    EXPECT_FALSE(harness().findText("EUR 1"));
}

// Only the device differs; the settings and the store helper are inherited. The profile is
// dereferenced straight away, so the name has to be one the engine knows.
class FrameworkPurchasesOnAndroid : public FrameworkPurchases {
  protected:
    FrameworkPurchasesOnAndroid()
        : FrameworkPurchases({.device = *engine::system::profileNamed("android")}) {}
};

// The same id list has to reach three places: the ids asked of the store, the built-in products
// and the purchase. "EUR 3" is the third product sold, hence "a.big".
TEST_F(FrameworkPurchasesOnAndroid, TheAndroidIdsServeTheStoreAndTheBuiltInRows) {
    EXPECT_EQ(kit::PurchaseProductIds(), kAndroidIds);
    EXPECT_EQ(kit::BuiltInPurchaseProducts().at(2).productIdentifier, "a.big");
    openStore(kAndroidIds);
    kit::ShowPurchasesPrompt();
    settle();
    EXPECT_TRUE(harness().findText("Pack a.small"));
    harness().tap(harness().findText("EUR 3"));
    settle();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].productIdentifier, "a.big");
}

}  // namespace
