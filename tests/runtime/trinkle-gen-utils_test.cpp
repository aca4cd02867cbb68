/*
 * Checks how the text of a server reply becomes a record. A reply whose sig equals the digest over
 * ts, payload text and salt gives back its payload, while unusable replies give a failure record
 * with one of two messages: one when the text holds no payload to look at, the other when ts, sig
 * or payload is refused. The tests build replies mostly with bodyOf or signedReply and send them
 * through the fixture's parse, which relies on the salt that SetUp puts into gen_config.
 */
#include "runtime/server/trinkle-gen-utils.hpp"

#include <gtest/gtest.h>

#include "protocol/sha1.hpp"
#include "runtime/config-trinkle.hpp"
#include "tests/support/game_client.hpp"

namespace {

using engine::network::Response;
using nlohmann::json;
using testsupport::GameClient;
using testsupport::signedReply;

constexpr const char* kNoResponse = "No response from server";
constexpr const char* kInvalid = "Invalid response from server";

class ParseAsyncResponse : public ::testing::Test {
  protected:
    // Written again before each test, which lets the last one overwrite the salt.
    void SetUp() override { gen_config["api_salt"] = GameClient::kSalt; }

    // The record parsed from the text, and what the check printed.
    std::pair<json, std::string> parse(const std::string& text, long status = 200) {
        Response event;
        event.text = text;
        event.status = status;
        testing::internal::CaptureStdout();
        json record = parse_async_response(event);
        return {record, testing::internal::GetCapturedStdout()};
    }
};

// A body with the payload text exactly as given and the sig over the ts text as given.
std::string bodyOf(const std::string& payload, const std::string& ts) {
    // The parts are joined with nothing between them: ts 5 and payload [1,2] give 5[1,2] followed
    // by the salt. Nothing is parsed here, so odd payloads can carry a fitting sig.
    auto sig = protocol::sha1Hex(ts + payload + GameClient::kSalt);
    return "{\"payload\":" + payload + ",\"ts\":" + ts + ",\"sig\":\"" + sig + "\"}";
}

TEST_F(ParseAsyncResponse, SignedReplyGivesItsPayloadWhateverTheStatus) {
    const json payload = {{"success", 1}, {"data", json::object()}, {"extra", {1, 2}}};
    for (long status : {200L, 500L, 0L}) {
        EXPECT_EQ(parse(signedReply(payload), status).first, payload) << status;
    }
    EXPECT_EQ(parse(bodyOf("{\"success\":1,\"data\":{}}", "5")).first,
              (json{{"success", 1}, {"data", json::object()}}));
}

TEST_F(ParseAsyncResponse, UnusableRepliesBecomeFailureRecordsAndNeverThrow) {
    const std::string good = bodyOf("{\"success\":1,\"data\":{}}", "5");
    std::string changed = good;
    // The searched text has its digit at offset 10, so 1 becomes 2 while the sig still covers the
    // old payload.
    changed[changed.find("\"success\":1") + 10] = '2';
    std::string upper = good;
    // Offset 7 skips the key, the colon and the opening quote; the loop ends at the closing quote.
    // The digest keeps its value, only the letter case changes.
    for (auto i = upper.find("\"sig\":\"") + 7; upper[i] != '"'; ++i) {
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    }
    // Signs a text as it stands, for the cases that lack ts or payload; there the sig fits what is
    // left, and the missing member itself has to cause the refusal.
    auto sigOf = [](const std::string& text) {
        return protocol::sha1Hex(text + GameClient::kSalt);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* error;
        const char* printed;  // the check's console line, or ""
    };
    // The lists, the number and the text carry a fitting sig and are refused for not being
    // records. A mismatch alone prints nothing, unlike a bad ts or a lacking sig. The last reply
    // could exhaust the stack of a decoder that recursed once per bracket.
    const Case cases[] = {
        {"empty text", "", kNoResponse, ""},
        {"html page", "<html><body><h1>500 Internal Server Error</h1></body></html>", kNoResponse,
         ""},
        {"not json", "{\"payload\":{\"success\":1", kNoResponse, ""},
        {"json null", "null", kNoResponse, ""},
        {"no payload", "{\"ts\":5,\"sig\":\"" + sigOf("5") + "\"}", kNoResponse, ""},
        {"a list", "[{\"payload\":{}}]", kNoResponse, ""},
        {"one payload character changed", changed, kInvalid, ""},
        {"ts 0", bodyOf("{\"success\":1}", "0"), kInvalid, "ts is jacked"},
        {"ts negative", bodyOf("{\"success\":1}", "-5"), kInvalid, "ts is jacked"},
        {"ts missing", "{\"payload\":{\"success\":1},\"sig\":\"" + sigOf("{\"success\":1}") + "\"}",
         kInvalid, "ts is jacked"},
        {"ts as text", "{\"payload\":{\"success\":1},\"ts\":\"5\",\"sig\":\"x\"}", kInvalid,
         "ts is jacked"},
        {"no sig", "{\"payload\":{\"success\":1},\"ts\":5}", kInvalid, "no sig"},
        {"upper-case sig", upper, kInvalid, ""},
        {"payload a list", bodyOf("[1,2]", "5"), kInvalid, ""},
        {"payload a list of records", bodyOf("[{\"a\":1},{\"b\":2}]", "5"), kInvalid, ""},
        {"payload a number", bodyOf("7", "5"), kInvalid, ""},
        {"payload a text", bodyOf("\"x\"", "5"), kInvalid, ""},
        {"signed with another salt", signedReply({{"success", 1}}, "othersalt0"), kInvalid, ""},
        {"signed and nested 300 KB deep",
         bodyOf("{\"success\":1,\"data\":" + std::string(300'000, '[') + std::string(300'000, ']') +
                    "}",
                "5"),
         kInvalid, ""},
    };
    for (const auto& c : cases) {
        json record;
        std::string printed;
        ASSERT_NO_THROW(std::tie(record, printed) = parse(c.text)) << c.name;
        EXPECT_EQ(record, (json{{"success", 0}, {"error", c.error}, {"was_nil", true}})) << c.name;
        if (*c.printed) {
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(printed, "") << c.name;
        }
    }
}

TEST_F(ParseAsyncResponse, GivesThePayloadTextTheSignatureCovered) {
    // The digest covers the first payload; a decoder that keeps the last of two members would
    // hand the caller the unsigned second one.
    const std::string verified = "{\"success\":1,\"data\":{\"money\":5}}";
    const std::string sig = protocol::sha1Hex("5" + verified + GameClient::kSalt);
    const std::string body = "{\"payload\":" + verified + ",\"ts\":5,\"sig\":\"" + sig +
                             "\",\"payload\":{\"success\":1,\"data\":{\"money\":999999}}}";
    EXPECT_EQ(parse(body).first, json::parse(verified));
}

TEST_F(ParseAsyncResponse, DigestCoversWhiteSpaceAndOrderInsideThePayload) {
    const std::string spaced = "{ \"data\": {}, \"success\": 1 }";
    EXPECT_EQ(parse(bodyOf(spaced, "5")).first, (json{{"success", 1}, {"data", json::object()}}));
    const std::string sig = protocol::sha1Hex("5" + spaced + GameClient::kSalt);
    // Same members, but without the spaces and so a different text: the digest has to run over the
    // raw text, not over a record written out again.
    EXPECT_EQ(parse("{\"payload\":{\"data\":{},\"success\":1},\"ts\":5,\"sig\":\"" + sig + "\"}")
                  .first["error"],
              kInvalid);
}

TEST_F(ParseAsyncResponse, WithoutTheSaltNoReplyPasses) {
    // The value SetUp wrote is replaced here, by a null among others, and a signed reply is then
    // refused as invalid.
    for (const json& salt : {json(), json("")}) {
        gen_config["api_salt"] = salt;
        EXPECT_EQ(parse(signedReply({{"success", 1}}, "")).first["error"], kInvalid) << salt;
    }
}

}  // namespace
