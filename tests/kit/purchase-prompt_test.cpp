// The "Get More Cash" prompt: its packs, a purchase started from it, and the store's late or
// missing answers.
#include "kit/purchase-prompt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads.hpp"
#include "engine/system.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/full_disk.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace store = engine::store;

// The position ties an id to the title and price that openStore makes up: index 1 is the 70 pack,
// sold as "Pack 2" for "EUR 2".
const char* const kIds[] = {"com.drossmoor.cash10", "com.drossmoor.cash70",
                            "com.drossmoor.cash350"};

// The screen is a base class, so it is ready before the constructor body stubs pages and loads the
// player. Each test gets a new object and so starts with no reports.
class PurchasePrompt : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    PurchasePrompt() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
    }

    // A store that sells the packs under its own titles and prices; its reports are recorded.
    store::Store& openStore(bool canLoad = true, std::vector<int> sold = {0, 1, 2}) {
        // The sold indexes point into kIds, and their order is the order in which the products are
        // handed to the store.
        std::vector<store::Product> products;
        for (int i : sold) {
            products.push_back({.productIdentifier = kIds[i],
                                .title = std::string("Pack ") + std::to_string(i + 1),
                                .localizedPrice = "EUR " + std::to_string(i + 1)});
        }
        auto& platform = installStore(products, canLoad);
        // This listener only records. It neither finishes a transaction nor hides the activity
        // indicator, so a test that needs either has to do it itself.
        platform.init("apple", [this](const store::Transaction& t) { reports.push_back(t); });
        return platform;
    }

    std::vector<store::Transaction> reports;
};

TEST_F(PurchasePrompt, WithoutTheStoresProductsTheBuiltInPacksAreOfferedAndBoughtThroughTheStore) {
    struct Case {
        const char* what;
        bool canLoad;
        bool debugStore;
    };
    // There are two ways to the built-in packs: the store cannot load products, or debug_store is
    // on although it could.
    const Case cases[] = {{"products cannot load", false, false}, {"debug_store", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        auto& platform = openStore(c.canLoad);
        // The flag is global, so it is on only around the call and is put back before the
        // assertions, which may leave the test early. The captured console text covers the same
        // stretch, as the debug lines are expected from the call itself.
        debug_store = c.debugStore;
        testing::internal::CaptureStdout();
        GameUtils::ShowPurchasesPrompt();
        std::string console = testing::internal::GetCapturedStdout();
        debug_store = false;
        settle();
        EXPECT_NE(harness().findText("Get More Cash"), nullptr);
        double y = 0;
        for (const auto& [title, price] :
             {std::pair{"10 Drossmoor Cash", "$0.99"}, std::pair{"70 Drossmoor Cash", "$4.99"},
              std::pair{"350 Drossmoor Cash", "$19.99"}}) {
            auto row = harness().findText(title);
            ASSERT_NE(row, nullptr) << title;
            EXPECT_NE(harness().findText(price), nullptr) << price;
            // Each row has to lie further down than the one before, which proves the order of the
            // packs and not just their presence.
            EXPECT_GT(row->y(), y);
            y = row->y();
        }
        EXPECT_EQ(harness().findText("Pack 1"), nullptr);
        EXPECT_EQ(console.find("product callback") != std::string::npos, c.debugStore);
        EXPECT_EQ(console.find("PRODDD") != std::string::npos, c.debugStore);

        harness().tap(harness().findText("$4.99"));
        EXPECT_FALSE(globalRegistry.modal_mode);  // closed before the store's own dialog
        settle();
        EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].productIdentifier, "com.drossmoor.cash70");
        // The next pass needs a clean start: the transaction is finished and the indicator, which
        // the recording listener leaves up, is taken down by hand.
        platform.finishTransaction(reports[0]);
        GameUtils::ToggleActivityIndicator(false);
        harness().advance(1000);  // no double tap with the next case's
    }
}

TEST_F(PurchasePrompt, TheStoresPacksKeepTheirOrderAndAPackNotSoldHasNoRow) {
    openStore(true, {2, 0});
    GameUtils::ShowPurchasesPrompt();
    EXPECT_EQ(harness().findText("Pack 1"), nullptr);  // until the store answers
    EXPECT_NE(harness().findText("Get More Cash"), nullptr);
    settle();
    auto first = harness().findText("Pack 1");
    auto third = harness().findText("Pack 3");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(harness().findText("Pack 2"), nullptr);
    // The store listed pack 3 first. The difference is third minus first, so a positive 40 also
    // proves that pack 1 stays on top.
    EXPECT_DOUBLE_EQ(third->y() - first->y(), 40);
    EXPECT_NE(harness().findText("EUR 3"), nullptr);
}

TEST(PurchasePromptLayout, EachPackNameIsCentredOnItsPriceButton) {
    for (const char* device : {"iphone", "ipad", "android"}) {
        for (double width : {320.0, 480.0}) {
            SCOPED_TRACE(std::string(device) + " " + std::to_string(width));
            // Each device and width needs a screen of its own, which is why this test does not use
            // the PurchasePrompt fixture. No store products are set up, so the built-in titles and
            // prices are expected.
            testsupport::ScreenFixture screen(
                {.device = *engine::system::profileNamed(device), .width = width});
            GameUtils::ShowPurchasesPrompt();
            screen.settle();
            for (const auto& [title, price] : {std::pair{"10 Drossmoor Cash", "$0.99"},
                                               std::pair{"350 Drossmoor Cash", "$19.99"}}) {
                auto name = screen.harness().findText(title);
                auto label = screen.harness().findText(price);
                ASSERT_NE(name, nullptr);
                ASSERT_NE(label, nullptr);
                const auto n = name->contentBounds();
                // The label's parent is measured, so the name is compared with the middle of the
                // button and not with that of the price text.
                const auto b = label->parent()->contentBounds();
                EXPECT_NEAR((n.yMin + n.yMax) / 2, (b.yMin + b.yMax) / 2, 0.5) << title;
            }
        }
    }
}

TEST_F(PurchasePrompt, AnAnswerForAClosedPromptIsDropped) {
    openStore();
    GameUtils::ShowPurchasesPrompt();
    GameUtils::KillModal();
    // With a second modal open, the late answer cannot go by whether some modal is showing. It has
    // to notice that its own prompt is gone, or its packs would land in this one.
    GameUtils::ShowDescriptionModal("Other", "Another modal took the slot");
    settle();
    EXPECT_EQ(harness().findText("Pack 1"), nullptr);
    EXPECT_EQ(harness().findText("Earn Cash"), nullptr);
    EXPECT_NE(harness().findText("Other"), nullptr);
}

TEST_F(PurchasePrompt, EarnCashOpensTheOfferWallClosesThePromptAndBuysNothing) {
    openStore();
    GameUtils::ShowPurchasesPrompt();
    settle();
    harness().tap(harness().findText("Earn Cash"));
    settle();
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    // The recording listener would have caught a purchase, so an empty list shows that this row
    // never reached the store's buying path.
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(engine::ads::offerWall().isShowing());
}

TEST_F(PurchasePrompt, APurchaseTheStoreCannotKeepIsNotMadeAndThePlayerIsToldWhy) {
    openStore();
    GameUtils::ShowPurchasesPrompt();
    settle();
    {
        // The disk is full for the tap alone, so the purchase has to be saved during the tap,
        // before the store is asked. A later save would succeed and a report would follow.
        testsupport::FullDisk full;
        harness().tap(harness().findText("EUR 1"));
    }
    settle();
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    EXPECT_TRUE(showing("Not enough space to save the purchase. Free some space, then try again."));
    EXPECT_TRUE(reports.empty());
}

TEST_F(PurchasePrompt, TheIndicatorComesDownWhenTheStoreNeverReports) {
    openStore();
    GameUtils::ShowPurchasesPrompt();
    settle();
    harness().tap(harness().findText("EUR 1"));
    // Nothing else moves the clock after the tap, so the two steps bracket the limit: one second
    // before it the indicator is still up, one second after it is down.
    harness().advance(GameUtils::kPurchaseWaitMs - 1000);
    EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());  // the recording listener never hides it
    harness().advance(2000);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(PurchasePrompt, AReportEndsTheWaitSoALaterIndicatorStaysUp) {
    auto& platform = openStore();
    // A second init swaps the recording listener for the game's own callback, which handles the
    // scripted cancellation and so ends the wait.
    platform.init("apple", user::transactionCallback);
    platform.scriptOutcomes({store::Outcome::Cancelled});
    GameUtils::ShowPurchasesPrompt();
    settle();
    harness().tap(harness().findText("EUR 1"));
    settle();
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    // This indicator stands for some later work. If the purchase's timer were still pending after
    // the report, it would hide this one once kPurchaseWaitMs had run out.
    GameUtils::ToggleActivityIndicator(true);
    harness().advance(GameUtils::kPurchaseWaitMs + 1000);
    EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());
}

}  // namespace
