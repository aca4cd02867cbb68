/*
 * Feeds hand-written reply bodies to protocol::checkReply and expects either the payload or one
 * exact ReplyFault. A reply is signed with the SHA-1 hex of its ts text, its payload text and the
 * salt joined together, so body() can sign odd texts and leave one thing wrong at a time. The
 * tests go from the plain digest through faults, repeated members and nesting depth to cutPayload,
 * which takes the payload out as raw text. The tables pin the order of the checks as well: a wrong
 * fault fails a row just as an accepted body does.
 */
#include "protocol/reply.hpp"

#include "protocol/sha1.hpp"

#include <gtest/gtest.h>

namespace {

using protocol::ReplyFault;

// The literal digest in the first test was taken over this salt, so a change here means computing
// that digest again.
constexpr const char* kSalt = "abcdefghij";

// A body with the payload text exactly as given and sig over the given ts text.
std::string body(const std::string& payloadText, const std::string& ts) {
    // Both parts go in as text and are not parsed, so the digest covers the very characters the
    // body carries: body("{}", "5") signs "5{}abcdefghij".
    auto sig = protocol::sha1Hex(ts + payloadText + kSalt);
    return "{\"payload\":" + payloadText + ",\"ts\":" + ts + ",\"sig\":\"" + sig + "\"}";
}

TEST(ReplySignature, DigestsTsTextPayloadTextAndSalt) {
    EXPECT_EQ(protocol::replySignature(5, "{\"success\":1,\"data\":{}}", kSalt),
              "86266b60e6624c956a20f029b187ccd883cf840e");
    // ts is passed as a number, so its written form is part of the digest: 1.5 has to become
    // "1.5", with nothing between it and the payload.
    EXPECT_EQ(protocol::replySignature(1.5, "{}", kSalt), protocol::sha1Hex("1.5{}abcdefghij"));
}

TEST(CheckReply, SignedReplyGivesItsPayload) {
    auto checked = protocol::checkReply(body("{\"success\":1,\"data\":{}}", "5"), kSalt);
    ASSERT_TRUE(checked.ok()) << protocol::faultText(checked.fault);
    EXPECT_EQ(checked.payload,
              (nlohmann::json{{"success", 1}, {"data", nlohmann::json::object()}}));
}

TEST(CheckReply, ServerBodyRoundTrips) {
    // The name ends in "{},", so the written body has a closing brace, a comma and a quote in a
    // row inside a text. Ending the payload at the first such place would cut it in the middle.
    nlohmann::json payload = {{"success", 1}, {"data", {{"name", "caf\xc3\xa9 {},"}, {"n", 2.5}}}};
    // A whole number, a large one and a fraction: the text of ts must come out the same when the
    // reply is signed and when it is checked.
    for (double ts : {1.0, 1767225600.0, 0.25}) {
        auto text = protocol::replyBody(payload, ts, kSalt);
        auto checked = protocol::checkReply(text, kSalt);
        ASSERT_TRUE(checked.ok()) << text;
        EXPECT_EQ(checked.payload, payload);
        EXPECT_EQ(protocol::checkReply(text, "otherssalt").fault, ReplyFault::badSignature);
    }
}

TEST(CheckReply, WhiteSpaceAndOrderInsideThePayloadCount) {
    // The spaces are signed as they stand, so the digest has to be taken over the raw slice;
    // parsing the payload and writing it out again would lose them.
    std::string spaced = "{ \"data\": {}, \"success\": 1 }";
    ASSERT_TRUE(protocol::checkReply(body(spaced, "5"), kSalt).ok());

    auto sig = protocol::sha1Hex(std::string("5") + spaced + kSalt);
    // The same record with the same order of names, but without the spaces the signature was taken
    // over. Equal as JSON, different as text, so it has to fail.
    auto compact = "{\"payload\":{\"data\":{},\"success\":1},\"ts\":5,\"sig\":\"" + sig + "\"}";
    EXPECT_EQ(protocol::checkReply(compact, kSalt).fault, ReplyFault::badSignature);
}

TEST(CheckReply, BadBodiesGiveClearFaultsAndNeverThrow) {
    const std::string good = body("{\"success\":1,\"data\":{}}", "5");
    std::string changed = good;
    // The quoted name takes 9 characters and the colon one more, so offset 10 is the value:
    // success goes from 1 to 0 while the signature stays.
    changed[changed.find("\"success\":1") + 10] = '0';
    std::string upper = good;
    // The searched text is 7 characters long, so the loop starts at the first digit of the digest
    // and stops at its closing quote.
    for (auto i = upper.find("\"sig\":\"") + 7; upper[i] != '"'; ++i) {
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    }
    // Signs bodies that body() cannot write, such as one with ts in quotes or with a member left
    // out. With a matching signature the row shows that the other fault is found by itself.
    auto sigOf = [](const std::string& ts, const std::string& payload) {
        return protocol::sha1Hex(ts + payload + kSalt);
    };
    struct Case {
        const char* name;
        std::string text;
        ReplyFault fault;
    };
    // Where a body has several faults the row names the one reported first: a null payload wins
    // over a bad sig, and a ts of 0 is refused although its signature is right. Two lists differ
    // on purpose: [1,2] gives payloadNotObject, but a list of records gives badSignature even
    // though body() signed its full text.
    const Case cases[] = {
        {"empty text", "", ReplyFault::notJson},
        {"html page", "<html><body><h1>502 Bad Gateway</h1></body></html>", ReplyFault::notJson},
        {"not json", "{\"payload\":{\"success\":1", ReplyFault::notJson},
        {"json null", "null", ReplyFault::notJson},
        {"trailing text", good + "x", ReplyFault::notJson},
        {"json list", "[1,2]", ReplyFault::noPayload},
        {"payload only nested", "{\"data\":{\"payload\":{}},\"ts\":5,\"sig\":\"x\"}",
         ReplyFault::noPayload},
        {"no payload", "{\"ts\":5,\"sig\":\"" + sigOf("5", "") + "\"}", ReplyFault::noPayload},
        {"null payload", "{\"payload\":null,\"ts\":5,\"sig\":\"x\"}", ReplyFault::noPayload},
        {"payload character changed", changed, ReplyFault::badSignature},
        {"ts 0", body("{\"success\":1}", "0"), ReplyFault::tsJacked},
        {"ts negative", body("{\"success\":1}", "-5"), ReplyFault::tsJacked},
        {"ts as text", "{\"payload\":{},\"ts\":\"5\",\"sig\":\"" + sigOf("5", "{}") + "\"}",
         ReplyFault::tsJacked},
        {"ts missing", "{\"payload\":{},\"sig\":\"" + sigOf("", "{}") + "\"}",
         ReplyFault::tsJacked},
        {"no sig", "{\"payload\":{\"success\":1},\"ts\":5}", ReplyFault::noSig},
        {"upper-case sig", upper, ReplyFault::badSignature},
        {"sig a number", "{\"payload\":{\"success\":1},\"ts\":5,\"sig\":12}",
         ReplyFault::badSignature},
        {"payload a list", body("[1,2]", "5"), ReplyFault::payloadNotObject},
        {"payload a list of records", body("[{\"a\":1},{\"b\":2}]", "5"), ReplyFault::badSignature},
        {"payload a number", body("42", "5"), ReplyFault::payloadNotObject},
        {"payload a text", body("\"{}\"", "5"), ReplyFault::payloadNotObject},
    };
    for (const auto& c : cases) {
        // Declared outside the macro so that the lines after it can read the result; if the call
        // throws, they see a default value.
        protocol::CheckedReply checked;
        EXPECT_NO_THROW(checked = protocol::checkReply(c.text, kSalt)) << c.name;
        EXPECT_EQ(checked.fault, c.fault) << c.name << ": " << protocol::faultText(checked.fault);
        // A refused reply must carry no data, so a caller that overlooks the fault still finds
        // null instead of unchecked values.
        EXPECT_TRUE(checked.payload.is_null()) << c.name;
    }
}

// Only the body's own members count, and of a repeated one the last; the white space around a
// body is no part of it.
TEST(CheckReply, MembersAreReadAtTheTopLevelAndTheLastOfARepeatedOneCounts) {
    const std::string payload = "{\"success\":1,\"data\":{\"n\":2}}";
    const std::string good = body(payload, "5");
    const std::string sig = protocol::sha1Hex("5" + payload + kSalt);
    // Drops the closing brace and adds a member after sig, then closes the body again. Nothing is
    // signed anew, so the signature still covers ts 5 and the first payload.
    auto plus = [&](const std::string& member) {
        return good.substr(0, good.size() - 1) + "," + member + "}";
    };
    struct Case {
        const char* name;
        std::string text;
        ReplyFault fault;
    };
    // The last ts and sig at the top level decide. With a later ts of 6 the digest is taken over
    // "6" and the payload, which no longer matches a sig made over "5"; a wrong sig followed by
    // the right one passes. In the row with ts inside the payload the signature is made over 5, so
    // the place of ts is what fails.
    const Case cases[] = {
        {"white space around", " \n" + good + "\r\n", ReplyFault::none},
        {"ts only in the payload",
         "{\"payload\":{\"success\":1,\"ts\":5},\"sig\":\"" +
             protocol::sha1Hex("5{\"success\":1,\"ts\":5}" + std::string(kSalt)) + "\"}",
         ReplyFault::tsJacked},
        {"sig only in the payload", "{\"payload\":{\"success\":1,\"sig\":\"x\"},\"ts\":5}",
         ReplyFault::noSig},
        {"ts and sig in an inner record",
         "{\"payload\":" + payload + ",\"meta\":{\"ts\":5,\"sig\":\"" + sig + "\"}}",
         ReplyFault::tsJacked},
        {"a later null payload", plus("\"payload\":null"), ReplyFault::noPayload},
        {"a later ts of 0", plus("\"ts\":0"), ReplyFault::tsJacked},
        {"a later ts the sig is not over", plus("\"ts\":6"), ReplyFault::badSignature},
        {"a later wrong sig", plus("\"sig\":\"" + std::string(40, '0') + "\""),
         ReplyFault::badSignature},
        {"a later right sig",
         "{\"payload\":" + payload + ",\"sig\":\"x\",\"ts\":5,\"sig\":\"" + sig + "\"}",
         ReplyFault::none},
        {"members broken after the payload",
         "{\"payload\":" + payload + ",\"ts\":5,,\"sig\":\"" + sig + "\"}", ReplyFault::notJson},
    };
    for (const auto& c : cases) {
        auto checked = protocol::checkReply(c.text, kSalt);
        EXPECT_EQ(checked.fault, c.fault) << c.name << ": " << protocol::faultText(checked.fault);
        // A default nlohmann::json is null, so this one line checks the full payload on success
        // and no payload on a fault.
        EXPECT_EQ(checked.payload,
                  c.fault == ReplyFault::none ? nlohmann::json::parse(payload) : nlohmann::json())
            << c.name;
    }
}

TEST(CheckReply, NoReadableReplyIsToldApartFromAFailedCheck) {
    EXPECT_TRUE(protocol::unanswered(ReplyFault::notJson));
    EXPECT_TRUE(protocol::unanswered(ReplyFault::noPayload));
    // These faults need a reply that was read and had a payload, so they count as answered, even
    // the one that is merely nested too far.
    for (auto fault : {ReplyFault::tsJacked, ReplyFault::noSig, ReplyFault::payloadNotObject,
                       ReplyFault::badSignature, ReplyFault::tooDeep}) {
        EXPECT_FALSE(protocol::unanswered(fault)) << protocol::faultText(fault);
    }
}

// Were the whole body decoded, the later "payload" member would reach the caller while the
// signature covers the first one.
TEST(CheckReply, SecondPayloadMemberNeverReachesTheCaller) {
    std::string first = "{\"success\":0,\"error\":\"no\"}";
    std::string second = ",\"payload\":{\"success\":1,\"data\":{\"gold\":999}}}";
    std::string signedFirst = body(first, "5");
    // The last brace of the signed body is dropped, and the third closing brace of the added text
    // takes its place, so the result is still valid JSON.
    auto twoPayloads = signedFirst.substr(0, signedFirst.size() - 1) + second;
    auto checked = protocol::checkReply(twoPayloads, kSalt);
    ASSERT_TRUE(checked.ok()) << protocol::faultText(checked.fault);
    // The signature matches the first slice, and that same slice is what gets parsed for the
    // caller, so the gold of 999 does not show up.
    EXPECT_EQ(checked.payload, nlohmann::json::parse(first));

    // Signed over a slice that spans both members: the slice is no record, so nothing passes.
    std::string spanning =
        "{\"success\":1,\"data\":{\"gold\":1}},\"payload\":{\"success\":1,\"data\":{\"gold\":999}}";
    // body() digests the joined text, so the signature matches and cannot be what refuses it.
    // Parsing the slice has to: after the first record comes a comma, where the text should end.
    auto spanned = protocol::checkReply(body(spanning, "5"), kSalt);
    EXPECT_EQ(spanned.fault, ReplyFault::payloadNotObject);
    EXPECT_TRUE(spanned.payload.is_null());
}

// A payload `levels` deep: the payload record holding `data`, lists or records inside it.
std::string nestedPayload(int levels, bool records) {
    std::string data;
    // Counting starts at 2 because the payload record is level 1 itself. With 3 levels of lists,
    // data becomes [[1]], two lists inside one record.
    for (int level = 2; level <= levels; ++level) {
        data += records ? "{\"a\":" : "[";
    }
    data += "1";
    // One closing sign for each opening one. levels must be at least 1: with 0 the count would be
    // -1, which as a size_t is huge and makes append throw.
    data.append(static_cast<std::size_t>(levels - 1), records ? '}' : ']');
    return "{\"success\":1,\"data\":" + data + "}";
}

TEST(CheckReply, PayloadNestedDeeperThanTheCapIsRefused) {
    using protocol::kMaxReplyDepth;
    // The slice's own structure counts, not the body's: in this body everything after "payload"
    // is text and one member deep, but the signed slice {",":[[...]]} nests a list per "[".
    std::string lists(300'000, '[');
    std::string slice = "{\",\":" + lists + std::string(lists.size(), ']') + "}";
    // Read as JSON, payload is the text "{" and the next member is named by the brackets, with the
    // value 1. Cut out as raw text it is the slice above, and it is rightly signed for ts 5, so
    // the depth of the slice must be what refuses it.
    std::string flatBody = "{\"payload\":\"" + slice + ",\":1,\"ts\":5,\"sig\":\"" +
                           protocol::sha1Hex("5" + slice + kSalt) + "\"}";
    struct Case {
        const char* name;
        std::string text;
        ReplyFault fault;
    };
    // The cap itself is allowed and one level more is refused, for lists and records alike. The
    // opening texts of 60'000 record levels are 5 characters each, about 300 KB. In the row with
    // brackets in a text, an escaped quote comes first: a depth count that took it for the end of
    // the text would count 300'000 brackets as lists.
    const Case cases[] = {
        {"lists at the cap", body(nestedPayload(kMaxReplyDepth, false), "5"), ReplyFault::none},
        {"records at the cap", body(nestedPayload(kMaxReplyDepth, true), "5"), ReplyFault::none},
        {"lists past the cap", body(nestedPayload(kMaxReplyDepth + 1, false), "5"),
         ReplyFault::tooDeep},
        {"records past the cap", body(nestedPayload(kMaxReplyDepth + 1, true), "5"),
         ReplyFault::tooDeep},
        {"300 KB of nesting", body(nestedPayload(60'000, true), "5"), ReplyFault::tooDeep},
        {"brackets in a text", body("{\"data\":\"\\\"" + lists + "\"}", "5"), ReplyFault::none},
        {"deep slice of a flat body", flatBody, ReplyFault::tooDeep},
    };
    for (const auto& c : cases) {
        auto checked = protocol::checkReply(c.text, kSalt);
        EXPECT_EQ(checked.fault, c.fault) << c.name << ": " << protocol::faultText(checked.fault);
        EXPECT_EQ(checked.payload.is_null(), c.fault != ReplyFault::none) << c.name;
    }
}

TEST(CutPayload, GivesTheExactSliceOfThePayloadMember) {
    struct Case {
        std::string text;
        std::optional<std::string> slice;
    };
    // A slice is expected when payload is the first member, is a record and has another member
    // after it; spaces inside it are kept. A payload that stands last, comes second or is followed
    // by a bare comma gives nullopt, and so do a number and an empty text.
    const Case cases[] = {
        {"{\"payload\":{\"a\":{\"b\":1}},\"ts\":5,\"sig\":\"x\"}", "{\"a\":{\"b\":1}}"},
        {"{\"payload\":{ \"a\" : 1 },\"sig\":\"x\",\"ts\":5}", "{ \"a\" : 1 }"},
        {"{\"payload\":{},\"ts\":5}", "{}"},
        {"{\"payload\":{}}", std::nullopt},
        {"{\"payload\":{},}", std::nullopt},
        {"{\"payload\":5,\"ts\":5}", std::nullopt},
        {"{\"ts\":5,\"payload\":{},\"sig\":\"x\"}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto slice = protocol::cutPayload(c.text);
        EXPECT_EQ(slice ? std::optional<std::string>(*slice) : std::nullopt, c.slice) << c.text;
    }
}

}  // namespace
