/*
 * Checks the simulated app store, from purchase to finished transaction. A store is installed in
 * the harness runtime and started with init(), which names the store and gives the listener;
 * purchases and restores are then reported to that listener when the loop steps. A transaction
 * stays unfinished until finishTransaction() is kept, and a new store on the same directory
 * delivers it again. Several tests therefore uninstall a store and install another on one
 * directory, which plays the part of a restart.
 */
#include "engine/store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/harness.hpp"
#include "tests/support/full_disk.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::testing::Harness;
namespace store = engine::store;

// Two stores that init() accepts and two products. In a product the identifier comes first, the
// title second and the localized price fourth.
store::Settings settingsIn(const std::string& dir) {
    store::Settings s;
    s.availableStores = {"apple", "google"};
    s.products = {{"cash.10", "10 Cash", "A few", "$0.99"},
                  {"cash.70", "70 Cash", "More", "$4.99"}};
    s.dataDir = dir;
    return s;
}

// Collects what a store reports. The listener points at this object, so it must stay in place and
// outlive any report; tests that keep it in an inner block uninstall the store before the block
// ends.
struct Heard {
    std::vector<store::Transaction> transactions;
    store::TransactionListener listener() {
        return [this](const store::Transaction& t) { transactions.push_back(t); };
    }
};

TEST(Store, PurchaseLeftUnfinishedIsDeliveredAgainAfterARestart) {
    auto dir = testsupport::freshDir("store-restart");
    Harness h;
    std::string identifier;
    {
        Heard heard;
        auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
        ASSERT_TRUE(s.init("apple", heard.listener()));
        ASSERT_TRUE(s.purchase("cash.10"));
        EXPECT_TRUE(heard.transactions.empty());  // the report comes later, on the loop
        h.step();
        ASSERT_EQ(heard.transactions.size(), 1u);
        EXPECT_EQ(heard.transactions[0].state, "purchased");
        EXPECT_FALSE(heard.transactions[0].receipt.empty());
        identifier = heard.transactions[0].identifier;
        // Uninstalling ends the store's life, so the reference s must not be used after this. The
        // transaction was reported but not finished, which is what makes the next store deliver it
        // again.
        h.runtime().uninstall<store::Store>();  // the app ends before finishing it
    }
    {
        Heard heard;
        auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
        s.init("apple", heard.listener());
        h.step();
        ASSERT_EQ(heard.transactions.size(), 1u);
        // The second delivery is the same transaction and not a new purchase: its identifier has
        // survived the restart.
        EXPECT_EQ(heard.transactions[0].identifier, identifier);
        EXPECT_EQ(heard.transactions[0].productIdentifier, "cash.10");
        s.finishTransaction(heard.transactions[0]);
        h.runtime().uninstall<store::Store>();
    }
    Heard heard;
    auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
    s.init("apple", heard.listener());
    h.step();
    // The second run finished the transaction, so a third store on the same directory has nothing
    // to report.
    EXPECT_TRUE(heard.transactions.empty());
}

TEST(Store, PurchasesCompleteAsScriptedThenAsTheDefault) {
    struct Case {
        std::string product;
        std::string state;
    };
    const Case cases[] = {
        {"cash.10", "cancelled"},   {"cash.10", "failed"}, {"cash.70", "purchased"},
        {"cash.70", "purchased"},  // the script has run out: the default
        {"cash.unknown", "failed"},
    };
    Harness h;
    Heard heard;
    auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn("")));
    s.init("google", heard.listener());
    // The first two purchases use up these two outcomes in order, and the later ones get the
    // default, which is purchased. A product missing from the settings fails all the same.
    s.scriptOutcomes({store::Outcome::Cancelled, store::Outcome::Failed});
    for (const auto& c : cases) {
        s.purchase(c.product);
    }
    h.step();
    ASSERT_EQ(heard.transactions.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(heard.transactions[i].state, cases[i].state) << i;
        EXPECT_EQ(heard.transactions[i].productIdentifier, cases[i].product);
        EXPECT_EQ(heard.transactions[i].state == "failed",
                  !heard.transactions[i].errorString.empty());
    }
    // Cancelled and failed transactions count as unfinished too, so all five have to be finished
    // before the list is empty.
    EXPECT_EQ(s.unfinished().size(), std::size(cases));
    for (const auto& t : heard.transactions) {
        s.finishTransaction(t);
    }
    EXPECT_TRUE(s.unfinished().empty());
}

TEST(Store, AStoreWithAKeySignsEachReceiptAndOneWithoutLeavesThemUnsigned) {
    Harness h;
    for (const std::string key : {"receipts-key", ""}) {
        Heard heard;
        store::Settings settings = settingsIn("");
        settings.receiptKey = key;
        auto& s = h.runtime().install(std::make_unique<store::Store>(settings));
        s.init("apple", heard.listener());
        s.purchase("cash.10");
        h.step();
        ASSERT_EQ(heard.transactions.size(), 1u);
        const store::Transaction& t = heard.transactions[0];
        // The signature is computed again from the receipt as delivered, so signing anything but
        // that exact text would fail here.
        EXPECT_EQ(t.signature, key.empty() ? "" : store::receiptSignature(t.receipt, key)) << key;
        h.runtime().uninstall<store::Store>();
    }
    // The standard HMAC-SHA256, so a server checks it with any library.
    EXPECT_EQ(store::receiptSignature("The quick brown fox jumps over the lazy dog", "key"),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

TEST(Store, ProductsComeInTheOrderAskedWithUnknownOnesListedApart) {
    Harness h;
    auto settings = settingsIn("");
    auto& s = h.runtime().install(std::make_unique<store::Store>(settings));
    EXPECT_FALSE(s.canLoadProducts());  // not started yet
    // This name is not among availableStores, so init() refuses it; the same store can still be
    // started with one that is.
    EXPECT_FALSE(s.init("amazon", {}));
    s.init("apple", {});
    std::vector<store::ProductsEvent> answers;
    ASSERT_TRUE(s.loadProducts({"cash.70", "nope", "cash.10"},
                               [&](const store::ProductsEvent& e) { answers.push_back(e); }));
    h.step();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].products.size(), 2u);
    EXPECT_EQ(answers[0].products[0].productIdentifier, "cash.70");
    EXPECT_EQ(answers[0].products[0].localizedPrice, "$4.99");
    EXPECT_EQ(answers[0].products[1].title, "10 Cash");
    // An unknown product does not fail the request: the two known ones arrive as asked, cash.70
    // before cash.10, and the third name is listed here.
    EXPECT_EQ(answers[0].invalidProducts, std::vector<std::string>{"nope"});

    h.runtime().uninstall<store::Store>();
    // Changes the test's own settings for the next store. With loading turned off, loadProducts()
    // returns false even after init().
    settings.canLoadProducts = false;
    auto& closed = h.runtime().install(std::make_unique<store::Store>(settings));
    closed.init("apple", {});
    EXPECT_FALSE(closed.loadProducts({"cash.10"}, {}));
}

TEST(Store, RestoreReportsEarlierPurchasesAsRestored) {
    auto dir = testsupport::freshDir("store-restore");
    Harness h;
    Heard heard;
    auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
    s.init("google", heard.listener());
    s.purchase("cash.70");
    h.step();
    s.finishTransaction(heard.transactions.at(0));
    // Finishing takes a purchase off the unfinished list but does not make the store forget it, so
    // it can still be restored. The restored transaction refers to the first through
    // originalIdentifier.
    s.restore();
    h.step();
    ASSERT_EQ(heard.transactions.size(), 2u);
    EXPECT_EQ(heard.transactions[1].state, "restored");
    EXPECT_EQ(heard.transactions[1].originalIdentifier, heard.transactions[0].identifier);
}

// A transaction the store cannot keep would be lost by a run that ends before its credit.
TEST(Store, APurchaseThatCannotBeKeptIsNotMadeAndNothingIsReported) {
    auto dir = testsupport::freshDir("store-full");
    Harness h;
    Heard heard;
    {
        auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
        s.init("apple", heard.listener());
        // Stands for a disk without room while it is in scope, here to the end of the block.
        // purchase() has to return false, since a purchase that was reported but not written would
        // be unknown to the next store.
        testsupport::FullDisk full;
        EXPECT_FALSE(s.purchase("cash.10"));
        h.step();
        EXPECT_TRUE(heard.transactions.empty());
        EXPECT_TRUE(s.unfinished().empty());
        h.runtime().uninstall<store::Store>();
    }
    auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
    s.init("apple", heard.listener());
    h.step();
    EXPECT_TRUE(heard.transactions.empty());
    EXPECT_TRUE(s.unfinished().empty());
}

TEST(Store, AFinishThatCannotBeKeptLeavesTheTransactionUnfinishedAfterARestart) {
    auto dir = testsupport::freshDir("store-full-finish");
    Harness h;
    Heard heard;
    {
        auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
        s.init("apple", heard.listener());
        ASSERT_TRUE(s.purchase("cash.10"));
        h.step();
        ASSERT_EQ(heard.transactions.size(), 1u);
        {
            testsupport::FullDisk full;
            // The write fails, so the transaction must stay unfinished in memory as well;
            // otherwise this run and the next would disagree about it.
            s.finishTransaction(heard.transactions[0]);
        }
        EXPECT_EQ(s.unfinished().size(), 1u) << "as the file still holds it";
        h.runtime().uninstall<store::Store>();
    }
    auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
    s.init("apple", heard.listener());
    h.step();
    // One Heard serves both stores, so the counts add up: one from the first run, a second when
    // the new store delivers it again, and a third from the restore that can be written.
    ASSERT_EQ(heard.transactions.size(), 2u);
    EXPECT_EQ(heard.transactions[1].identifier, heard.transactions[0].identifier);
    s.finishTransaction(heard.transactions[1]);
    {
        testsupport::FullDisk full;
        s.restore();
    }
    h.step();
    EXPECT_EQ(heard.transactions.size(), 2u) << "a restore that cannot be kept reports nothing";
    EXPECT_TRUE(s.unfinished().empty());
    s.restore();
    h.step();
    ASSERT_EQ(heard.transactions.size(), 3u);
    EXPECT_EQ(heard.transactions[2].state, "restored");
}

TEST(Store, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    auto dir = testsupport::freshDir("store-broken");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the store is created. The damaged file must remain under another name and not be
    // overwritten.
    std::ofstream(dir + "/store-transactions.json") << "{not json";
    Harness h;
    auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn(dir)));
    EXPECT_TRUE(s.unfinished().empty());
    EXPECT_TRUE(std::filesystem::exists(dir + "/store-transactions.json.unreadable"));
}

TEST(Store, ReportsToAStoreGoneBeforeTheLoopRanAreDropped) {
    Harness h;
    Heard heard;
    auto& s = h.runtime().install(std::make_unique<store::Store>(settingsIn("")));
    s.init("apple", heard.listener());
    s.purchase("cash.10");
    // The store has to go between the purchase and the step: the report is already waiting for the
    // loop, and running it must not reach the listener.
    h.runtime().uninstall<store::Store>();
    h.step();
    EXPECT_TRUE(heard.transactions.empty());
}

}  // namespace
