// The development server's credit of store purchases: what it refuses, and one credit per
// transaction id.
#include <gtest/gtest.h>

#include <string>

#include "engine/base64.hpp"
#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"

namespace {

using nlohmann::json;

std::string receipt(const std::string& product, const std::string& transaction) {
    return engine::base64::encodeUrlSafe(
        json{{"store", "apple"}, {"productId", product}, {"transactionId", transaction}}.dump());
}

class InappPurchaseServer : public ::testing::Test {
  protected:
    json credit(protocol::Params params) {
        params.emplace("platform", "ios");
        return run.payload("api/inapp_purchase", std::move(params));
    }

    testsupport::DevServerRun run;
};

// Only a receipt that can never be credited is refused as final; the client keeps any other.
TEST_F(InappPurchaseServer, RefusalsCarryTheirTextAsAMessageAndSayWhetherTheyAreFinal) {
    struct Case {
        protocol::Params params;
        const char* message;
        bool final;
    };
    const Case cases[] = {
        {{{"product_id", "com.drossmoor.cash10"},
          {"transaction_id", "t1"},
          {"transaction_receipt", receipt("com.drossmoor.cash10", "t1")},
          {"device_id", "someone-else"}},
         "This device is not signed in to that account",
         false},
        {{{"product_id", "com.example.gold"},
          {"transaction_id", "t1"},
          {"transaction_receipt", receipt("com.example.gold", "t1")}},
         "That product is not sold here",
         true},
        {{{"product_id", "com.drossmoor.cash10"},
          {"transaction_id", "t1"},
          {"transaction_receipt", receipt("com.drossmoor.cash350", "t1")}},
         "The purchase could not be checked",
         true},
        {{{"product_id", "com.drossmoor.cash10"}, {"transaction_id", "t1"}},
         "The purchase could not be checked",
         true},
        {{{"product_id", "com.drossmoor.cash10"},
          {"transaction_receipt", receipt("com.drossmoor.cash10", "")}},
         "The purchase could not be checked",
         true},
    };
    for (const Case& c : cases) {
        json reply = credit(c.params);
        EXPECT_EQ(reply["success"], 0) << c.message;
        EXPECT_EQ(reply["message"], json::array({c.message}));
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
    const Case cases[] = {
        {"com.drossmoor.cash70", "t1", 15 + 70, "You got 70 Drossmoor Cash"},
        {"com.drossmoor.cash70", "t1", 15 + 70, "That purchase was already credited"},
        {"com.drossmoor.cash350", "t2", 15 + 70 + 350, "You got 350 Drossmoor Cash"},
    };
    for (const Case& c : cases) {
        json reply = credit({{"product_id", c.product},
                             {"transaction_id", c.transaction},
                             {"transaction_receipt", receipt(c.product, c.transaction)}});
        ASSERT_EQ(reply["success"], 1) << reply.dump();
        EXPECT_EQ(reply["data"]["user_data"]["money_premium"], c.premium);
        EXPECT_EQ(reply["message"], json::array({c.message}));
    }
}

}  // namespace
