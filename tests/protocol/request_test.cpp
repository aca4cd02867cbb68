/*
 * Checks how request parameters become a signed query and how a server checks them again. The
 * names are sorted, each pair is written as name=value with a colon after it, the salt follows,
 * and the SHA-1 hex of that text is sent as sig at the end of the query. The digest covers raw
 * values while the query carries escaped ones, so a receiver must unescape before it checks.
 * paramsFromJson comes before this path and fixes the text that numbers are signed as.
 */
#include "protocol/request.hpp"

#include "protocol/sha1.hpp"

#include <gtest/gtest.h>

namespace {

using protocol::Params;

constexpr const char* kSalt = "abcdefghij";

TEST(RequestSignature, DigestsSortedPairsFollowedByTheSalt) {
    // Given with ts first, yet digested and sent with guildid first, so the caller's order does
    // not matter.
    Params params = {{"ts", "1000"}, {"guildid", "12"}};
    auto sig = protocol::requestSignature(params, kSalt);
    EXPECT_EQ(sig, protocol::sha1Hex("guildid=12:ts=1000:abcdefghij"));
    // The line above uses sha1Hex on both sides; the literal also catches a fault that both sides
    // would share.
    EXPECT_EQ(sig, "37ae753263545210eff11e5ffb35181d693e38a3");
    EXPECT_EQ(protocol::signedQuery(params, kSalt), "?guildid=12&ts=1000&sig=" + sig);
}

TEST(RequestSignature, NamesSortByBytesSoUnderscoreNamesComeBeforeLowerCase) {
    Params params = {{"user_id", "1"},        {"ts", "2"},
                     {"device_id", "3"},      {"_app_version", "4"},
                     {"_advertiser_id", "5"}, {"Zone", "6"}};
    // Byte order puts upper-case letters (Z is 0x5A) before the underscore (0x5F) and lower-case
    // letters (from 0x61) last. A sort that ignores case or follows a locale would give another
    // digest.
    EXPECT_EQ(
        protocol::requestSignature(params, kSalt),
        protocol::sha1Hex("Zone=6:_advertiser_id=5:_app_version=4:device_id=3:ts=2:user_id=1:" +
                          std::string(kSalt)));
    auto query = protocol::signedQuery(params, kSalt);
    EXPECT_EQ(query.substr(0, query.find("&sig=")),
              "?Zone=6&_advertiser_id=5&_app_version=4&device_id=3&ts=2&user_id=1");
}

TEST(RequestSignature, ValueIsDigestedRawAndSentEscaped) {
    Params params = {{"msg", "hi, there \xc3\xa9"}};
    auto query = protocol::signedQuery(params, kSalt);
    // The digest is over the comma, the space and the two bytes of the accented letter as they
    // are; the query holds them as %2c, %20 and %c3%a9.
    EXPECT_EQ(query, "?msg=hi%2c%20there%20%c3%a9&sig=d666a0d47351dd04a5bf5b82b4c9198690b74348");
}

TEST(RequestSignature, CallersSigIsDroppedNotSignedOrSentTwice) {
    // A sig from the caller is left out of both the digest and the query, so the result equals
    // that of ts alone.
    Params withSig = {{"ts", "1000"}, {"sig", "forged"}};
    Params without = {{"ts", "1000"}};
    auto query = protocol::signedQuery(withSig, kSalt);
    EXPECT_EQ(query, protocol::signedQuery(without, kSalt));
    EXPECT_EQ(query.find("forged"), std::string::npos);
}

TEST(RequestSignature, UrlIsServerActionThenSignedQuery) {
    Params params = {{"ts", "5"}};
    // The parts are simply joined: the server address brings the slash and the action has none in
    // front.
    EXPECT_EQ(protocol::requestUrl("http://127.0.0.1:9601/", "api/get_user", params, kSalt),
              "http://127.0.0.1:9601/api/get_user" + protocol::signedQuery(params, kSalt));
}

TEST(RequestSignature, ServerAcceptsOnlyTheSignatureOverEveryOtherParameter) {
    Params sent = {{"ts", "1000"}, {"user_id", "7"}};
    Params received = sent;
    // What a server gets: the sent parameters plus sig. The check has to leave sig out of the
    // digest, or it could not match.
    received["sig"] = protocol::requestSignature(sent, kSalt);
    EXPECT_TRUE(protocol::requestSignatureValid(received, kSalt));
    EXPECT_FALSE(protocol::requestSignatureValid(received, "otherssalt"));

    Params changed = received;
    changed["user_id"] = "8";
    EXPECT_FALSE(protocol::requestSignatureValid(changed, kSalt));
    Params added = received;
    added["extra"] = "1";
    EXPECT_FALSE(protocol::requestSignatureValid(added, kSalt));
    // With no sig at all the check answers false.
    EXPECT_FALSE(protocol::requestSignatureValid(sent, kSalt));

    Params upper = received;
    // Changes the stored text in place. The digest is compared by case, so the same hex digits in
    // capitals are refused.
    for (auto& c : upper["sig"]) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_FALSE(protocol::requestSignatureValid(upper, kSalt));
}

TEST(QueryEscaping, EscapesEveryByteButLettersDigitsAndUnderscore) {
    struct Case {
        const char* value;
        const char* sent;
    };
    // The escapes use lower-case hex, and a space is %20, not a plus sign. The hyphen and the dot
    // are escaped too, which common URL encoders leave alone, so such an encoder cannot be swapped
    // in. The last row needs bytes read as unsigned and a leading zero kept: %ff and %01.
    const Case cases[] = {
        {"", ""},
        {"Az09_", "Az09_"},
        {"a b", "a%20b"},
        {"-", "%2d"},
        {".", "%2e"},
        {"1,2,3", "1%2c2%2c3"},
        {"a&b=c?d#e+f%", "a%26b%3dc%3fd%23e%2bf%25"},
        {"\xc3\xa9", "%c3%a9"},
        {"\xff\x01", "%ff%01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::escapeQueryValue(c.value), c.sent) << c.value;
    }
}

TEST(ParamsFromJson, NumbersBecomeNumberTextAndNullIsLeftOut) {
    // 1e15 becomes "1e+15" and not sixteen digits. This text is what gets signed and sent, so
    // another number format would change the signature.
    auto params = protocol::paramsFromJson(
        {{"id", 12}, {"version", 2.2}, {"big", 1e15}, {"name", "mira"}, {"gone", nullptr}});
    EXPECT_EQ(params,
              (Params{{"id", "12"}, {"version", "2.2"}, {"big", "1e+15"}, {"name", "mira"}}));
}

TEST(ParamsFromJson, OtherValuesAreTheCallersMistake) {
    // A boolean, a list or a top level that is no record throws, so that no guessed text form is
    // signed.
    EXPECT_THROW(protocol::paramsFromJson({{"flag", true}}), std::invalid_argument);
    EXPECT_THROW(protocol::paramsFromJson({{"list", {1, 2}}}), std::invalid_argument);
    EXPECT_THROW(protocol::paramsFromJson(nlohmann::json::array()), std::invalid_argument);
}

}  // namespace
