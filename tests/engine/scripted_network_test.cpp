/*
 * Checks the network that answers from a script instead of a connection. A test scripts replies by
 * address prefix, sends requests through network::current(), then steps or advances the harness,
 * and the callbacks add what arrives to the fixture's responses. Nothing is answered inside the
 * call that sends, so the loop must run before replies are examined, while the record of requests
 * can be read at once.
 */
#include "engine/testing/scripted_network.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/network.hpp"
#include "engine/testing/harness.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::network::Response;
using engine::testing::ScriptedNetwork;

// Installs a ScriptedNetwork driven by the harness clock. The runtime owns it, so the raw pointer
// is taken before the move and is of use only while that network stays installed.
class ScriptedNetworkTest : public ::testing::Test {
  protected:
    ScriptedNetworkTest() {
        auto scripted = std::make_unique<ScriptedNetwork>(harness.clock());
        network = scripted.get();
        harness.runtime().install<engine::network::Network>(std::move(scripted));
    }

    // The callback holds a pointer to the fixture, so replies can be taken in only while the
    // fixture lives.
    engine::network::Callback keep() {
        return [this](const Response& r) { responses.push_back(r); };
    }

    engine::testing::Harness harness;
    ScriptedNetwork* network = nullptr;
    std::vector<Response> responses;
};

TEST_F(ScriptedNetworkTest, LongestPrefixAnswersOnTheLoopAfterItsDelay) {
    network->script("http://game/api/", {.text = "general"});
    network->script("http://game/api/get_user", {.text = "user", .delayMs = 500});
    // A reply with status 500 still counts as an answer: the test expects its text and status,
    // with isError false.
    network->script("http://game/api/fail", {.text = "<html>", .status = 500});
    auto& net = engine::network::current();
    net.get("http://game/api/get_user?id=1", keep());
    net.get("http://game/api/fail", keep());
    net.get("http://game/api/genlog", keep());
    EXPECT_TRUE(responses.empty());

    harness.step();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].text, "<html>");
    EXPECT_EQ(responses[0].status, 500);
    EXPECT_FALSE(responses[0].isError);
    EXPECT_EQ(responses[1].text, "general");

    // After 400 ms the reply delayed by 500 is still due; another 200 takes the clock past it. It
    // arrives last although its request was sent first.
    harness.advance(400);
    EXPECT_EQ(responses.size(), 2u);
    harness.advance(200);
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[2].text, "user");
    EXPECT_EQ(responses[2].url, "http://game/api/get_user?id=1");
}

TEST_F(ScriptedNetworkTest, ErrorSilenceAndUnscriptedAddresses) {
    network->script("http://down/", {.error = true});
    network->script("http://quiet/", {.silent = true});
    auto& net = engine::network::current();
    net.get("http://down/x", keep());
    net.get("http://quiet/x", keep());
    net.get("http://nowhere/x", keep());
    // A full minute shows that the silent address gives no reply at all. An address without a
    // script gets an error instead, so two of the three requests are answered, and the silent one
    // does not leave the network busy.
    harness.advance(60'000);
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_TRUE(responses[0].isError);
    EXPECT_EQ(responses[0].url, "http://down/x");
    EXPECT_TRUE(responses[1].isError);
    EXPECT_EQ(responses[1].url, "http://nowhere/x");
    EXPECT_FALSE(network->busy());
}

TEST_F(ScriptedNetworkTest, RecordsEveryRequestAsSent) {
    network->script("http://graph/", {.text = "{}"});
    auto& net = engine::network::current();
    // The loop is not run here, as a request is recorded when it is sent. Parameters of a POST go
    // into the body and those of a GET into the query, both percent-encoded: the space becomes %20
    // and the comma %2C.
    net.request("POST", "http://graph/me/feed", {{"message", "hi there"}}, keep());
    net.request("GET", "http://graph/me", {{"fields", "id,name"}}, keep());
    net.get("http://elsewhere/", keep());
    ASSERT_EQ(network->requests().size(), 3u);
    EXPECT_EQ(network->requests()[0].method, "POST");
    EXPECT_EQ(network->requests()[0].body, "message=hi%20there");
    EXPECT_EQ(network->urls(),
              (std::vector<std::string>{"http://graph/me/feed", "http://graph/me?fields=id%2Cname",
                                        "http://elsewhere/"}));
    network->clearRequests();
    EXPECT_TRUE(network->requests().empty());
}

TEST_F(ScriptedNetworkTest, DownloadWritesTheReplyIntoTheDirectory) {
    const auto dir = testsupport::freshDir("scripted-download");
    network->script("http://ads/img", {.text = "PNG"});
    network->script("http://ads/gone", {.text = "no", .status = 404});
    auto& net = engine::network::current();
    net.download("http://ads/img", dir, "ad_1.png", keep());
    net.download("http://ads/gone", dir, "ad_2.png", keep());
    // The name would climb out of the directory, so it ends in an error although the address has a
    // good reply. A 404 is an error for a download too, and neither case leaves a file behind.
    net.download("http://ads/img", dir, "../ad_3.png", keep());
    harness.step();
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_FALSE(responses[0].isError);
    EXPECT_EQ(engine::files::readFile(responses[0].file), "PNG");
    EXPECT_TRUE(responses[1].isError);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "ad_2.png"));
    EXPECT_TRUE(responses[2].isError);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir).parent_path() / "ad_3.png"));
}

TEST_F(ScriptedNetworkTest, ReplacedNetworkIsNoLongerPumped) {
    harness.runtime().install<engine::network::Network>(
        std::make_unique<ScriptedNetwork>(harness.clock()));
    // The new network has no script, so exactly one error reply shows that it took the request.
    // The fixture's pointer still refers to the first network and is not used here.
    engine::network::current().get("http://nowhere/", keep());
    harness.step();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_TRUE(responses[0].isError);
}

}  // namespace
