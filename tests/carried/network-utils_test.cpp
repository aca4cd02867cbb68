/*
 * These tests hold validate_sig to its verdict on a reply's ts and sig and to the reason it
 * prints. Each test builds a GameClient first, and the helpers make signatures with
 * protocol::replySignature. A table then changes one part of a good reply at a time. A further
 * test signs a whole body and checks that only the slice cut from it verifies, so the exact bytes
 * handed over matter and not just the parsed values.
 */
#include "carried/lib/network-utils.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "protocol/reply.hpp"
#include "runtime/config-trinkle.hpp"
#include "tests/support/game_client.hpp"

namespace {

using carried::framework::NetworkApi::validate_sig;
using nlohmann::json;
using testsupport::GameClient;

constexpr double kTs = 1767225600;
constexpr const char* kSigned = R"({"success":1,"gold":5})";

std::string signature(double ts = kTs, std::string_view text = kSigned) {
    return protocol::replySignature(ts, text, GameClient::kSalt);
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

TEST(OlderReplyCheck, RefusesWhatDoesNotMatchAndSaysWhyForTheStampAndTheSignature) {
    GameClient client;
    struct Case {
        const char* name;
        json reply;
        std::optional<std::string_view> signedText;
        bool valid;
        const char* printed;
    };
    const std::string sig = signature();
    // The stamp is judged before the signature: "ts 0" and "ts below 0" carry signatures made for
    // their own stamps, so only the range of ts can refuse them. A missing sig prints its own
    // reason, while a sig that is there but does not match is refused without a word.
    const Case cases[] = {
        {"signed", {{"ts", kTs}, {"sig", sig}}, kSigned, true, ""},
        {"no reply", nullptr, kSigned, false, "ts is jacked\n"},
        {"no ts", {{"sig", sig}}, kSigned, false, "ts is jacked\n"},
        {"ts 0", {{"ts", 0}, {"sig", signature(0)}}, kSigned, false, "ts is jacked\n"},
        {"ts below 0", {{"ts", -5}, {"sig", signature(-5)}}, kSigned, false, "ts is jacked\n"},
        {"ts as text", {{"ts", "1767225600"}, {"sig", sig}}, kSigned, false, "ts is jacked\n"},
        {"no sig", {{"ts", kTs}}, kSigned, false, "no sig\n"},
        {"sig in capitals", {{"ts", kTs}, {"sig", upper(sig)}}, kSigned, false, ""},
        {"only the start of the sig",
         {{"ts", kTs}, {"sig", sig.substr(0, 20)}},
         kSigned,
         false,
         ""},
        {"sig and more", {{"ts", kTs}, {"sig", sig + "0"}}, kSigned, false, ""},
        {"another ts", {{"ts", kTs + 1}, {"sig", sig}}, kSigned, false, ""},
        {"sig not a text", {{"ts", kTs}, {"sig", 5}}, kSigned, false, ""},
        {"no signed text", {{"ts", kTs}, {"sig", sig}}, std::nullopt, false, ""},
        {"another text", {{"ts", kTs}, {"sig", sig}}, R"({"success":1,"gold":6})", false, ""},
    };
    for (const auto& c : cases) {
        // Capturing anew for each case keeps one case's printed reason out of the next comparison.
        testing::internal::CaptureStdout();
        EXPECT_EQ(validate_sig(c.reply, c.signedText), c.valid) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.name;
    }
}

TEST(OlderReplyCheck, VerifiesExactlyTheTextHandedOverNotTheWholeBody) {
    GameClient client;
    const std::string body = testsupport::signedReply({{"gold", 5}});
    const json reply = json::parse(body);
    // The slice must come from the raw body, as parsing and dumping it again could change the
    // bytes that were signed.
    auto slice = protocol::cutPayload(body);
    ASSERT_TRUE(slice);
    EXPECT_TRUE(validate_sig(reply, *slice));
    EXPECT_FALSE(validate_sig(reply, body));
}

TEST(OlderReplyCheck, WithoutTheSaltNothingPasses) {
    GameClient client;
    gen_config["api_salt"] = "";
    EXPECT_FALSE(
        validate_sig({{"ts", kTs}, {"sig", protocol::replySignature(kTs, kSigned, "")}}, kSigned));
}

}  // namespace
