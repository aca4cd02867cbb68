/*
 * Covers how ExecuteServerAction builds, signs and sends a request, and when it refuses to send
 * one. Each test sets the globals that the sender reads, such as the identifiers, the player
 * record and the debug switches, calls it through a GameClient, and inspects the request that the
 * fake network recorded. Replies come from the same network, and only once the harness clock
 * advances.
 */
#include "runtime/server/lib-servercommunication.hpp"

#include <gtest/gtest.h>

#include "models/model-user/model-user.hpp"
#include "protocol/sha1.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "tests/support/game_client.hpp"

namespace {

using engine::network::Response;
using nlohmann::json;
using ServerCommunication::ExecuteServerAction;
using testsupport::GameClient;
using testsupport::queryOf;

// Fills the global identifiers with fixed values, so the full signed text can be written out by
// hand.
void knowEveryIdentifier() {
    device_id = "dev-1";
    notification_token = "push-tok";
    j_mac_address = "02:00";
    j_udid = "udid-7";
    j_vendor_id = "ven-1";
    j_advertiser_id = "adv-1";
}

TEST(ExecuteServerAction, SignsTheCommonParametersOverTheCallersInByteOrder) {
    GameClient client;
    knowEveryIdentifier();
    user::info = {{"id", 42}};
    // The caller's ts and user_id must lose to the clock and the player record. The note contains
    // "&user_id=1" to show that a value cannot add a parameter of its own.
    ExecuteServerAction("api/get_user",
                        {{"ts", 5}, {"user_id", 9}, {"guildid", 12}, {"note", "a b&user_id=1"}},
                        [](const Response&) {});

    // The signed text holds the unescaped name=value pairs sorted by byte, joined with colons,
    // with the salt as the last piece. The underscore sorts before the small letters, so the names
    // starting with it come first.
    const std::string digested =
        "_advertiser_id=adv-1:_app_version=2.2:_architecture=iPhone5,2:_mac=02:00:"
        "_model=iPhone Simulator:_name=iPhone Simulator:_notification_token=push-tok:"
        "_osname=iPhone OS:_osversion=6.1:_udid=udid-7:_vendor_id=ven-1:device_id=dev-1:"
        "guildid=12:note=a b&user_id=1:ts=1767225600:user_id=42:test-salt0";
    // The URL carries the same pairs in the same order, but percent-encoded with small hex digits,
    // including "-" and "." in values. The signature goes last and the salt does not appear.
    const std::string expected =
        "https://api.drossmoor.test/api/get_user?_advertiser_id=adv%2d1&_app_version=2%2e2"
        "&_architecture=iPhone5%2c2&_mac=02%3a00&_model=iPhone%20Simulator"
        "&_name=iPhone%20Simulator&_notification_token=push%2dtok&_osname=iPhone%20OS"
        "&_osversion=6%2e1&_udid=udid%2d7&_vendor_id=ven%2d1&device_id=dev%2d1&guildid=12"
        "&note=a%20b%26user_id%3d1&ts=1767225600&user_id=42&sig=" +
        protocol::sha1Hex(digested);
    ASSERT_EQ(client.network().requests().size(), 1u);
    EXPECT_EQ(client.network().requests()[0].url, expected);
    EXPECT_EQ(client.network().requests()[0].method, "GET");
    EXPECT_TRUE(client.network().requests()[0].body.empty());
}

TEST(ExecuteServerAction, UserIdFollowsThePlayerRecordOnceItExists) {
    struct Case {
        const char* name;
        json record;
        json params;
        const char* expected;  // nullptr: no user_id sent
    };
    // Without a record the caller's user_id passes. Once a record exists it alone decides: a
    // usable id replaces the caller's, given as number or text, and a missing, negative,
    // fractional or list id removes the parameter instead of falling back to the caller's 7.
    const Case cases[] = {
        {"no record keeps the caller's", nullptr, {{"user_id", 7}}, "7"},
        {"no record and none given", nullptr, json::object(), nullptr},
        {"the record's id replaces the caller's", {{"id", 42}}, {{"user_id", 7}}, "42"},
        {"an id as text", {{"id", "42"}}, json::object(), "42"},
        {"a record without id removes it", {{"user_name", "mira"}}, {{"user_id", 7}}, nullptr},
        {"an id below 1 removes it", {{"id", -1}}, {{"user_id", 7}}, nullptr},
        {"a fraction removes it", {{"id", 0.5}}, {{"user_id", 7}}, nullptr},
        {"a list removes it", {{"id", json::array({42})}}, {{"user_id", 7}}, nullptr},
    };
    for (const auto& c : cases) {
        GameClient client;
        user::info = c.record;
        ExecuteServerAction("api/get_user", c.params, [](const Response&) {});
        auto sent = queryOf(client.network().requests().at(0).url);
        if (c.expected) {
            EXPECT_EQ(sent["user_id"], c.expected) << c.name;
        } else {
            EXPECT_FALSE(sent.contains("user_id")) << c.name;
        }
    }
}

TEST(ExecuteServerAction, UnknownIdentifiersAndNullParametersAreNotSent) {
    GameClient client;
    // Only this identifier is set, so the others must be absent from the query, not sent as empty
    // values.
    device_id = "dev-1";
    ExecuteServerAction("api/rakkle", {{"trinkleids", nullptr}}, [](const Response&) {});
    auto sent = queryOf(client.network().requests().at(0).url);
    for (const char* name : {"_notification_token", "_mac", "_udid", "_vendor_id", "_advertiser_id",
                             "trinkleids", "user_id"}) {
        EXPECT_FALSE(sent.contains(name)) << name;
    }
    EXPECT_EQ(sent["device_id"], "dev-1");
    EXPECT_EQ(sent["ts"], "1767225600");
}

TEST(ExecuteServerAction, CallersSigIsDroppedAndTheQueryCarriesOneSignature) {
    GameClient client;
    ExecuteServerAction("api/buy", {{"sig", "forged"}, {"id", 3}}, [](const Response&) {});
    const auto& url = client.network().requests().at(0).url;
    EXPECT_EQ(url.find("forged"), std::string::npos);
    // Equal first and last positions rule out a second "sig=" in the URL.
    EXPECT_EQ(url.find("sig="), url.rfind("sig="));
}

TEST(ExecuteServerAction, QuietModeSendsNothingAndNeverCallsBack) {
    GameClient client;
    debug_quiet_mode = true;
    bool called = false;
    ExecuteServerAction("api/get_user", json::object(), [&](const Response&) { called = true; });
    // Moving the clock gives a pending callback the chance to run, so the check of called below
    // means something.
    client.harness().advance(1000);
    EXPECT_TRUE(client.network().requests().empty());
    EXPECT_FALSE(called);
}

TEST(ExecuteServerAction, CallbackGetsTheCompletionEventLater) {
    GameClient client;
    client.network().script(GameClient::kServerUrl, {.text = "reply text", .status = 503});
    std::vector<Response> events;
    ExecuteServerAction("api/get_user", json::object(),
                        [&](const Response& event) { events.push_back(event); });
    // The callback must not run inside the call itself; callers can finish their own work first.
    EXPECT_TRUE(events.empty());
    client.harness().advance(20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "reply text");
    // The sender passes the event on with its status as it came; an error status does not suppress
    // the callback.
    EXPECT_EQ(events[0].status, 503);
}

TEST(ExecuteServerAction, OnlyHttpsOrTheDevelopmentServerOnThisMachine) {
    struct Case {
        const char* url;
        bool sent;
    };
    const Case cases[] = {
        {"https://api.drossmoor.test/", true},
        {"http://127.0.0.1:9601/", true},
        {"http://localhost:9601/", true},
        {"http://[::1]:9601/", true},
        {"http://api.drossmoor.test/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        GameClient client(c.url);
        // The lambda delays the call, so the same code can be checked for throwing and for not
        // throwing.
        auto send = [] {
            ExecuteServerAction("api/get_user", json::object(), [](const Response&) {});
        };
        if (c.sent) {
            EXPECT_NO_THROW(send()) << c.url;
        } else {
            EXPECT_THROW(send(), std::runtime_error) << c.url;
        }
        // A refusal must come before the network is touched, so the throwing cases leave no
        // request behind.
        EXPECT_EQ(client.network().requests().size(), c.sent ? 1u : 0u) << c.url;
    }
}

TEST(ExecuteServerAction, WithoutTheSaltNothingIsSent) {
    GameClient client(GameClient::kServerUrl, "");
    // An empty salt raises an error rather than letting a request out with a signature made
    // without it.
    EXPECT_THROW(ExecuteServerAction("api/get_user", json::object(), [](const Response&) {}),
                 std::runtime_error);
    EXPECT_TRUE(client.network().requests().empty());
}

TEST(ExecuteServerAction, DebugPrintMasksEverySecretByItsDecodedName) {
    GameClient client;
    // Turns on the printing of request URLs, which the capture below collects.
    debug_api_urls = true;
    notification_token = "push-secret";
    testing::internal::CaptureStdout();
    ExecuteServerAction("api/login", {{"user_name", "mira"}, {"password", "aHVudGVyMg=="}},
                        [](const Response&) {});
    ExecuteServerAction("api/inapp_purchase",
                        {{"transaction_receipt", "receipt-secret"},
                         {"transaction_signature", "signature-secret"},
                         {"product_id", "gold_1"}},
                        [](const Response&) {});
    ExecuteServerAction("api/set_facebook", {{"facebook_access_token", "EAAB-secret"}},
                        [](const Response&) {});
    // %77 is the escape for "w", so this name decodes to "password" and must be masked like the
    // plain spelling.
    ExecuteServerAction("api/set_password", {{"pass%77ord", "typed-secret"}},
                        [](const Response&) {});
    std::string printed = testing::internal::GetCapturedStdout();
    // The secrets are searched for as they would look inside a URL, with "-" written as %2d; the
    // raw spelling would not be found even if a secret had leaked.
    for (const char* secret : {"aHVudGVyMg", "push%2dsecret", "receipt%2dsecret",
                               "signature%2dsecret", "EAAB%2dsecret", "typed%2dsecret"}) {
        EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(printed.find("password=********"), std::string::npos);
    // The mask replaces the value only, and the name keeps the spelling the caller gave.
    EXPECT_NE(printed.find("pass%77ord=********"), std::string::npos);
    EXPECT_NE(printed.find("user_name=mira"), std::string::npos);
    EXPECT_NE(printed.find("product_id=gold_1"), std::string::npos);
    // What goes out is the real value.
    EXPECT_EQ(queryOf(client.network().requests().at(0).url)["password"], "aHVudGVyMg==");
}

}  // namespace
