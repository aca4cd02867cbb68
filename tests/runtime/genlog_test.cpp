/*
 * Checks that genlog turns a counter into one request to api/genlog on the game server and returns
 * false to its caller. The tests read the recorded URL back into its query parameters and compare
 * those as text.
 */
#include "runtime/genlog.hpp"

#include <gtest/gtest.h>

#include "runtime/registry.hpp"
#include "tests/support/game_client.hpp"

namespace {

using testsupport::GameClient;
using testsupport::queryOf;

TEST(Genlog, SendsTheCounterThroughTheFirstSenderAndReturnsFalse) {
    struct Case {
        nlohmann::json subbin;
        double increment;
        const char* sentSubbin;  // nullptr: not sent
        const char* sentIncrement;
    };
    // A null subbin leaves the parameter out of the query altogether, and a whole increment is
    // written without a fraction.
    const Case cases[] = {
        {3, 1, "3", "1"},
        {"intro", 2.5, "intro", "2.5"},
        {nullptr, 1, nullptr, "1"},
    };
    for (const auto& c : cases) {
        // A new client for each case starts with an empty list of URLs, which the count of one
        // below relies on.
        GameClient client;
        device_id = "dev-1";
        EXPECT_FALSE(genlog("tutorial_level_complete", c.subbin, c.increment));
        ASSERT_EQ(client.network().urls().size(), 1u);
        const std::string url = client.network().urls()[0];
        EXPECT_TRUE(url.starts_with(std::string(GameClient::kServerUrl) + "api/genlog?")) << url;
        auto sent = queryOf(url);
        EXPECT_EQ(sent["bin"], "tutorial_level_complete");
        EXPECT_EQ(sent["device_id"], "dev-1");
        EXPECT_EQ(sent["increment"], c.sentIncrement);
        if (c.sentSubbin) {
            EXPECT_EQ(sent["subbin"], c.sentSubbin);
        } else {
            EXPECT_FALSE(sent.contains("subbin"));
        }
    }
}

TEST(Genlog, IncrementIsOneWhenNotGiven) {
    GameClient client;
    genlog("tutorial_level_complete", 4);
    EXPECT_EQ(queryOf(client.network().urls().at(0))["increment"], "1");
}

}  // namespace
