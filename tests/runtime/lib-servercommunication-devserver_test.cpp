// Both senders and the reply parser against the development server, over the real HTTP client.
#include "runtime/server/lib-servercommunication.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>

#include "runtime/registry.hpp"
#include "runtime/server/servercommunication-utils.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/game_client.hpp"

namespace {

using engine::network::Response;
using nlohmann::json;
using testsupport::GameClient;

using Sender = void (*)(const std::string&, const json&, ServerCommunication::Callback, bool);

// Shared by the client's limits and the delay fault, so the delay stays longer than the client
// waits.
constexpr long kClientTimeoutMs = 1500;

// Connects a game client with real HTTP to a development server started for the test. Tests send
// through roundTrip, then ask the server over its control paths what it received.
class DevServerLink : public ::testing::Test {
  protected:
    void SetUp() override {
        curl = &client.useCurl(
            {.connectTimeoutMs = kClientTimeoutMs, .totalTimeoutMs = kClientTimeoutMs});
        device_id = "drossmoor-dev-device";
        notification_token = "push-token-1";
    }

    // Sends the action and runs the loop until its callback has parsed the reply.
    json roundTrip(Sender send, const std::string& action, const json& params = json::object()) {
        // The empty optional means that no callback has come yet, which a null reply could not
        // express.
        std::optional<json> reply;
        send(
            action, params, [&](const Response& event) { reply = parse_async_response(event); },
            true);
        // The bound on the rounds turns a callback that never comes into a failed test instead of
        // a hang.
        for (int round = 0; round < 400 && !reply; ++round) {
            curl->wait(25);
            client.harness().step();
        }
        if (!reply) {
            // ADD_FAILURE is used because the ASSERT macros return without a value, which a
            // function returning json cannot do.
            ADD_FAILURE() << action << " never completed";
            return nullptr;
        }
        return *reply;
    }

    // Uses its own HTTP client, so control calls bypass the sender under test and any fault set
    // for it.
    json control(const std::string& path) {
        httplib::Client http("127.0.0.1", server.port());
        auto result = http.Get(path, server.controlHeaders());
        if (!result || result->status != 200) {
            ADD_FAILURE() << path << " failed";
            return nullptr;
        }
        return json::parse(result->body);
    }

    // Relies on the server listing the newest request last, and on at least one request having
    // been sent.
    json lastRequest() { return control("/_control/requests").back(); }

    testsupport::DevServerRun server;
    // Must be declared after server, since members are initialised in order of declaration and
    // this one reads the server's address and salt.
    GameClient client{server.url(), server.salt()};
    // Points to the network set up by the client in SetUp; the client keeps ownership.
    engine::network::CurlNetwork* curl = nullptr;
};

TEST_F(DevServerLink, FirstSendersRequestVerifiesThereAndItsReplyHere) {
    json reply = roundTrip(ServerCommunication::ExecuteServerAction, "api/get_user");
    EXPECT_EQ(reply["success"], 1) << reply.dump();
    EXPECT_EQ(reply["data"]["user"]["user_name"], "mira") << reply.dump();
    json received = lastRequest();
    EXPECT_EQ(received["path"], "api/get_user");
    // This is the server's verdict on our signature, while success above shows that the reply
    // passed the parser on this side.
    EXPECT_EQ(received["signature_ok"], true);
    EXPECT_EQ(received["params"]["device_id"], "********");  // masked in the server's list
}

TEST_F(DevServerLink, SecondSendersRequestVerifiesThereAndItsReplyHere) {
    // The comma, blanks and ampersand must survive the escaping and still match the signed text.
    json reply = roundTrip(ServerCommunicationUtils::ExecuteServerAction, "api/report_error",
                           {{"error", "boom, with blanks & signs"}, {"traceback", "#0 x"}});
    EXPECT_EQ(reply["success"], 1) << reply.dump();
    json received = lastRequest();
    EXPECT_EQ(received["signature_ok"], true);
    EXPECT_EQ(received["params"]["error"], "boom, with blanks & signs");
    EXPECT_EQ(received["params"]["_id"], "********");
    EXPECT_EQ(received["params"]["_notification_token"], "********");
}

TEST_F(DevServerLink, EveryInjectedFaultReachesTheCallerAsItsFailureRecord) {
    const json noResponse = {
        {"success", 0}, {"error", "No response from server"}, {"was_nil", true}};
    const json invalid = {
        {"success", 0}, {"error", "Invalid response from server"}, {"was_nil", true}};
    struct Case {
        std::string fault;
        json expected;
    };
    // The delay is 1500 + 3000 = 4500 ms, past the total limit of 1500, so it ends like a dropped
    // connection. A bad signature gives the other record, and a server error keeps its own text
    // without was_nil.
    const Case cases[] = {
        {"kind=drop", noResponse},
        {"kind=delay&ms=" + std::to_string(kClientTimeoutMs + 3000), noResponse},
        {"kind=badsig", invalid},
        {"kind=error&error=Not%20enough%20energy",
         {{"success", 0}, {"error", "Not enough energy"}}},
        {"kind=html&status=502", noResponse},
    };
    for (const auto& c : cases) {
        // With count=1 the fault is spent on the next request, so no case affects the one after
        // it.
        control("/_control/fault?action=api/get_user&count=1&" + c.fault);
        EXPECT_EQ(roundTrip(ServerCommunication::ExecuteServerAction, "api/get_user"), c.expected)
            << c.fault;
    }
    // A plain request succeeds again once all the faults are used up.
    EXPECT_EQ(roundTrip(ServerCommunication::ExecuteServerAction, "api/get_user")["success"], 1);
}

}  // namespace
