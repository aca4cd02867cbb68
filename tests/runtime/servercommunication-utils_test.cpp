/*
 * Exercises the sender that adds device identifiers, player id and token to a call, signs it and
 * passes it to the network, along with the masking of addresses meant for display. Each sender
 * test builds a GameClient first, then sets the globals the sender reads, calls
 * ExecuteServerAction and inspects the requests the client's network recorded. The last address is
 * also kept in globalRegistry, masked, and the debug switches can stop a call before it is either
 * sent or kept. Replies reach the callback when the harness advances time, not during the call.
 */
#include "runtime/server/servercommunication-utils.hpp"

#include <gtest/gtest.h>

#include "engine/guard.hpp"
#include "models/model-user/model-user.hpp"
#include "protocol/sha1.hpp"
#include "runtime/appstate.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "tests/support/game_client.hpp"

namespace {

using engine::network::Response;
using nlohmann::json;
using ServerCommunicationUtils::ExecuteServerAction;
using testsupport::GameClient;
using testsupport::queryOf;

// Each identifier gets a different value, so one sent under another's name changes the address.
// j_udid is set as well, since its absence from the address means something only when there is a
// value to leave out.
void knowEveryIdentifier() {
    device_id = "dev-1";
    notification_token = "push-tok";
    j_mac_address = "02:00";
    j_udid = "udid-7";
    j_vendor_id = "ven-1";
    j_advertiser_id = "adv-1";
}

TEST(SecondSender, NamesTheDeviceIdAndAppTypeAndSendsNoUdid) {
    GameClient client;
    knowEveryIdentifier();
    user::info = {{"id", 42}};
    appstate["api_token"] = "tok-9";
    // The caller's ts of 5 and user_id of 9 must lose to the sender's own values: the address
    // carries 1767225600 and the id 42 from user::info.
    ExecuteServerAction("api/report_error", {{"error", "boom"}, {"ts", 5}, {"user_id", 9}},
                        [](const Response&) {});

    // The signature is the SHA-1 of the name=value pairs in name order, joined by colons, with the
    // salt last. The values go in raw: "adv-1" here is "adv%2d1" in the address, so encoding
    // before digesting would give another signature.
    const std::string digested =
        "_advertiser_id=adv-1:_app_type=free:_app_version=2.2:_architecture=iPhone5,2:_id=dev-1:"
        "_mac=02:00:_model=iPhone Simulator:_name=iPhone Simulator:_notification_token=push-tok:"
        "_osname=iPhone OS:_osversion=6.1:_vendor_id=ven-1:api_token=tok-9:error=boom:"
        "ts=1767225600:user_id=42:test-salt0";
    const std::string expected =
        "https://api.drossmoor.test/api/report_error?_advertiser_id=adv%2d1&_app_type=free"
        "&_app_version=2%2e2&_architecture=iPhone5%2c2&_id=dev%2d1&_mac=02%3a00"
        "&_model=iPhone%20Simulator&_name=iPhone%20Simulator&_notification_token=push%2dtok"
        "&_osname=iPhone%20OS&_osversion=6%2e1&_vendor_id=ven%2d1&api_token=tok%2d9&error=boom"
        "&ts=1767225600&user_id=42&sig=" +
        protocol::sha1Hex(digested);
    ASSERT_EQ(client.network().requests().size(), 1u);
    // Comparing the whole address also catches an extra parameter, such as a udid, and any change
    // of order or of the lower-case hex in the escapes.
    EXPECT_EQ(client.network().requests()[0].url, expected);
}

TEST(SecondSender, WithoutPlayerRecordOrTokenSendsNeither) {
    GameClient client;
    ExecuteServerAction("api/adconfig", json::object(), [](const Response&) {});
    auto sent = queryOf(client.network().requests().at(0).url);
    // Player id and token are dropped when unknown, but the device id is still sent, as an empty
    // _id. This test sets no globals, so it relies on their being clear once the client is built.
    EXPECT_FALSE(sent.contains("user_id"));
    EXPECT_FALSE(sent.contains("api_token"));
    EXPECT_FALSE(sent.contains("device_id"));
    EXPECT_EQ(sent["_id"], "");
    EXPECT_EQ(sent["_app_type"], "free");
}

TEST(SecondSender, KeepsTheLastAddressWithSecretsMasked) {
    GameClient client;
    notification_token = "push-secret";
    appstate["api_token"] = "tok-secret";
    EXPECT_FALSE(globalRegistry.last_execution_url.has_value());
    ExecuteServerAction("api/adconfig", {{"zone", "home"}}, [](const Response&) {});
    ASSERT_TRUE(globalRegistry.last_execution_url.has_value());
    const std::string& kept = *globalRegistry.last_execution_url;
    EXPECT_TRUE(kept.starts_with("https://api.drossmoor.test/api/adconfig?")) << kept;
    // Percent-encoding turns "push-secret" into "push%2dsecret", so searching for "secret" alone
    // finds a leaked value in either form.
    EXPECT_EQ(kept.find("secret"), std::string::npos) << kept;
    EXPECT_NE(kept.find("api_token=********"), std::string::npos) << kept;
    EXPECT_NE(kept.find("_notification_token=********"), std::string::npos) << kept;
    EXPECT_NE(kept.find("zone=home"), std::string::npos) << kept;
    // Masking applies to the kept copy; the request itself must carry the real token.
    EXPECT_NE(client.network().requests()[0].url.find("tok%2dsecret"), std::string::npos);
}

TEST(SecondSender, StepThroughSendsOnlyUserInfoAddresses) {
    GameClient client;
    debug_step_through_api = true;
    testing::internal::CaptureStdout();
    ExecuteServerAction("api/adconfig", json::object(), [](const Response&) {});
    std::string printed = testing::internal::GetCapturedStdout();
    // The refused call is announced on stdout, and it leaves no last address either, so that field
    // names just calls that went out.
    EXPECT_NE(printed.find("Cancelling call"), std::string::npos);
    EXPECT_TRUE(client.network().requests().empty());
    EXPECT_FALSE(globalRegistry.last_execution_url.has_value());

    ExecuteServerAction("api/user_info", json::object(), [](const Response&) {});
    EXPECT_EQ(client.network().requests().size(), 1u);
}

TEST(SecondSender, QuietModeSendsNothing) {
    GameClient client;
    debug_quiet_mode = true;
    // Quiet mode holds back error reports as well as ordinary calls.
    ExecuteServerAction("api/report_error", {{"error", "boom"}}, [](const Response&) {});
    EXPECT_TRUE(client.network().requests().empty());
    EXPECT_FALSE(globalRegistry.last_execution_url.has_value());
}

// An error in a wrapped callback is caught by fxpcall and reported; an unwrapped one is left to
// the engine's guard (here its default, which reports nothing).
TEST(SecondSender, WrapDecidesWhetherFxpcallCatchesTheCallbacksError) {
    for (bool wrap : {true, false}) {
        // A new client for each round keeps the first round's requests out of the second round's
        // count.
        GameClient client;
        // The scripted reply makes the request succeed, so the callback runs and can throw.
        client.network().script(GameClient::kServerUrl + std::string("api/adconfig"),
                                {.text = "{}"});
        ExecuteServerAction(
            "api/adconfig", json::object(),
            [](const Response&) { throw std::runtime_error("callback failed"); }, wrap);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The callback throws during this advance, so the output capture has to be in place before
        // it. The captured text is then discarded to keep the test log readable.
        client.harness().advance(20);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        auto urls = client.network().urls();
        // Wrapped, the call is followed by the error report, which makes two requests; unwrapped,
        // the call stays alone. The test must stop on a mismatch because urls[1] is read next.
        ASSERT_EQ(urls.size(), wrap ? 2u : 1u) << wrap;
        if (wrap) {
            EXPECT_NE(urls[1].find("api/report_error"), std::string::npos);
            EXPECT_EQ(queryOf(urls[1])["error"], "callback failed");
        }
    }
}

TEST(PrintableAddress, MasksSecretValuesAndWithThemTheSignature) {
    struct Case {
        const char* address;
        const char* shown;
    };
    // Names are compared whole and after decoding: "pass%77ord" counts as password, while
    // items_token is left alone. One masked value also masks ts and sig wherever they stand, even
    // before the secret; without one, both stay readable. An empty secret is masked too, but a
    // bare "sig" with no equals sign has no value to replace. Names are printed as they were
    // written.
    const Case cases[] = {
        {"https://h/api/x", "https://h/api/x"},
        {"https://h/api/x?a=1&ts=5&sig=1", "https://h/api/x?a=1&ts=5&sig=1"},
        {"https://h/api/x?password=abc&sig=1", "https://h/api/x?password=********&sig=********"},
        {"https://h/api/x?ts=5&password=&%73ig=1&%74s=5",
         "https://h/api/x?ts=********&password=********&%73ig=********&%74s=********"},
        {"https://h/api/x?device_id=d&ts=5&sig=1",
         "https://h/api/x?device_id=********&ts=********&sig=********"},
        {"https://h/api/x?_id=d&user_id=3&sig", "https://h/api/x?_id=********&user_id=3&sig"},
        {"https://h/api/x?a=1&api_token=t&b", "https://h/api/x?a=1&api_token=********&b"},
        {"https://h/api/x?_notification_token=&items_token=1",
         "https://h/api/x?_notification_token=********&items_token=1"},
        {"https://h/api/x?pass%77ord=abc&x+key=k", "https://h/api/x?pass%77ord=********&x+key=k"},
        {"https://h/api/x?trans%61ction_receipt=r",
         "https://h/api/x?trans%61ction_receipt=********"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerCommunicationUtils::printableAddress(c.address), c.shown) << c.address;
    }
}

}  // namespace
