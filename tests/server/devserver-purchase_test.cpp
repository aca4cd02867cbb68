// The development server's credit of store purchases: what it refuses (a receipt the store did
// not sign among them), and one credit per transaction id.
#include <gtest/gtest.h>

#include <string>

#include "engine/base64.hpp"
#include "engine/store.hpp"
#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

// The purchase's params with the store's receipt for the product and transaction, signed with
// the key (the store's own unless another is given).
protocol::Params purchase(const std::string& product, const std::string& transaction,
                          const std::string& key = testsupport::shippedReceiptKey()) {
    // The receipt is dumped once, and the same text is both encoded and signed. A second dump with
    // other spacing or fields would break the match, since a signature covers the exact bytes and
    // not the meaning of the JSON.
    const std::string receipt =
        json{{"store", "apple"}, {"productId", product}, {"transactionId", transaction}}.dump();
    protocol::Params params = {
        {"product_id", product},
        {"transaction_receipt", engine::base64::encodeUrlSafe(receipt)},
        {"transaction_signature",
         engine::base64::encodeUrlSafe(engine::store::receiptSignature(receipt, key))}};
    // With an empty transaction the parameter is left out altogether, while the signed receipt
    // still carries an empty transactionId. That gives the refusal table a correctly signed
    // receipt that names no transaction.
    if (!transaction.empty()) {
        params["transaction_id"] = transaction;
    }
    return params;
}

// Replaces one parameter after signing. The params come in by value, so a base such as good can
// serve several rows without one row's change reaching the next.
protocol::Params with(protocol::Params params, const std::string& name, const std::string& value) {
    params[name] = value;
    return params;
}

class InappPurchaseServer : public ::testing::Test {
  protected:
    // Goes through the run's payload, so the reply is already parsed. The platform is added here
    // because it is the same for both tests and no row varies it.
    json credit(protocol::Params params) {
        params.emplace("platform", "ios");
        return run.payload("api/inapp_purchase", std::move(params));
    }

    // Googletest builds a new fixture for each test, so transaction t1 credited in one test is
    // unknown to the server of the other.
    testsupport::DevServerRun run;
};

// Only a receipt that can never be credited is refused as final; the client keeps any other.
TEST_F(InappPurchaseServer, RefusalsCarryTheirTextAsAMessageAndSayWhetherTheyAreFinal) {
    struct Case {
        protocol::Params params;
        const char* message;
        bool final;
    };
    const protocol::Params good = purchase("com.drossmoor.cash10", "t1");
    // The first row has a good receipt and is refused for its device alone, so it is not final.
    // The two rows that start from a cash350 receipt break it in different ways: one asks for
    // cash10 with a receipt for cash350, the other puts the cash10 signature on the cash350
    // receipt.
    const Case cases[] = {
        {with(good, "device_id", "someone-else"), "This device is not signed in to that account",
         false},
        {purchase("com.example.gold", "t1"), "That product is not sold here", true},
        {with(purchase("com.drossmoor.cash350", "t1"), "product_id", "com.drossmoor.cash10"),
         "The purchase could not be checked", true},
        {{{"product_id", "com.drossmoor.cash10"}, {"transaction_id", "t1"}},
         "The purchase could not be checked",
         true},
        {purchase("com.drossmoor.cash10", ""), "The purchase could not be checked", true},
        {with(good, "transaction_signature", ""), "The purchase could not be checked", true},
        {purchase("com.drossmoor.cash10", "t1", "a key of my own"),
         "The purchase could not be checked", true},
        {with(purchase("com.drossmoor.cash350", "t1"), "transaction_signature",
              good.at("transaction_signature")),
         "The purchase could not be checked", true},
    };
    for (const Case& c : cases) {
        json reply = credit(c.params);
        EXPECT_EQ(reply["success"], 0) << c.message;
        EXPECT_EQ(reply["message"], json::array({c.message}));
        // An absent flag reads as false, so a refusal that may be retried passes whether the
        // server sends the flag as false or leaves it out.
        EXPECT_EQ(reply.value(protocol::kNeverCredited, false), c.final) << c.message;
    }
}

TEST_F(InappPurchaseServer, EachTransactionIsCreditedOnce) {
    struct Case {
        const char* product;
        const char* transaction;
        int premium;
        const char* message;
    };
    // Mira starts with 15 premium, so the rows expect 85, 85 and 435. The repeated t1 is a success
    // and not a refusal, but it adds nothing. The rows share one server and must keep their order.
    const Case cases[] = {
        {"com.drossmoor.cash70", "t1", 15 + 70, "You got 70 Drossmoor Cash"},
        {"com.drossmoor.cash70", "t1", 15 + 70, "That purchase was already credited"},
        {"com.drossmoor.cash350", "t2", 15 + 70 + 350, "You got 350 Drossmoor Cash"},
    };
    for (const Case& c : cases) {
        json reply = credit(purchase(c.product, c.transaction));
        ASSERT_EQ(reply["success"], 1) << reply.dump();
        EXPECT_EQ(reply["data"]["user_data"]["money_premium"], c.premium);
        EXPECT_EQ(reply["message"], json::array({c.message}));
        // Checked after all three rows, so neither the repeat nor the second real purchase may add
        // another entry to the list.
        EXPECT_EQ(reply["data"]["user_data"]["achievements"], json::array({"3"}))
            << "a store purchase earns its achievement once";
    }
}

}  // namespace
