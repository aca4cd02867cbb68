/*
 * Pins down how the older text, number and table helpers behave, mostly by running them beside the
 * live global functions of the same name. Each table row holds one input with the older and the
 * live result, so a difference between the two is recorded as expected and not as an accident.
 * Calls through the alias "older" reach the carried code, and calls with a leading "::" reach the
 * live code. The last part feeds raw reply texts to the older parser, which needs the salt in
 * gen_config before it can check a signature.
 */
#include "carried/lib-utils/data.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "tests/support/game_client.hpp"

namespace {

namespace older = carried::lib_utils;
using nlohmann::json;

// Both versions move to a larger unit only above its full size: 60 stays "60 seconds " and 86400
// stays "24 hours ". The older one keeps the plural for one, as in "1 minutes", and has no "Just
// now!" for zero, which leaves "" or a bare "ago".
TEST(OlderUtilities, LongTimeTextsDifferFromTheLiveOnes) {
    struct Case {
        double seconds;
        bool ago, firstOnly;
        const char* older;
        const char* live;  // the live text, maxUnits 1 for firstOnly
    };
    // At most two units are written: 90060 is 86400 + 3600 + 60, and the last minute is dropped.
    // Seconds follow minutes at 150 but no longer at 200. The older firstOnly does not cut those
    // seconds, so 150 gives "2 minutes 30 seconds ago" where the live text stops at the minutes.
    const Case cases[] = {
        {30, false, false, "30 seconds ", "30 seconds "},
        {60, false, false, "60 seconds ", "60 seconds "},
        {61, false, false, "1 minutes 1 seconds ", "1 minute 1 seconds "},
        {150, false, false, "2 minutes 30 seconds ", "2 minutes 30 seconds "},
        {200, false, false, "3 minutes ", "3 minutes "},
        {3700, false, false, "1 hours 1 minutes ", "1 hour 1 minute "},
        {86400, false, false, "24 hours ", "24 hours "},
        {90060, false, false, "1 days 1 hours ", "1 day 1 hour "},
        {0, false, false, "", "Just now!"},
        {3700, true, true, "1 hours ago", "1 hour ago"},
        {90060, true, true, "1 days ago", "1 day ago"},
        {150, true, true, "2 minutes 30 seconds ago", "2 minutes ago"},
        {0, true, true, "ago", "Just now!"},
        {-1, true, false, "Just now!", "Just now!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(older::prettyTimeLong(c.seconds, c.ago, c.firstOnly), c.older) << c.seconds;
        // The live function takes a number of units where the older one takes a flag, so firstOnly
        // becomes 1 and its absence 2.
        EXPECT_EQ(::prettyTimeLong(c.seconds, c.ago, c.firstOnly ? 1 : 2), c.live) << c.seconds;
    }
    EXPECT_EQ(older::prettyTimeLong("61"), "1 minutes 1 seconds ") << "numeric text";
}

TEST(OlderUtilities, ShortTimeTextsWriteTheSecondsAfterWholeDays) {
    struct Case {
        json seconds;
        const char* older;
        const char* live;
    };
    // After whole days the older text counts the rest in hours only when it exceeds 3600. So 90060
    // leaves 3660 and gives "1d1h", while 90000 leaves exactly 3600 and gives "1d3600s"; the live
    // text drops such a rest.
    const Case cases[] = {
        {90, "1m30s", "1m30s"},
        {3600, "60m", "60m"},
        {3661, "1h1m", "1h1m"},
        {7200, "2h", "2h"},
        {86400, "24h", "24h"},
        {90060, "1d1h", "1d1h"},
        {60, "60s", "60s"},
        {0, "", ""},
        {-5, "", ""},
        {86401, "1d1s", "1d"},
        {88200, "1d1800s", "1d"},
        {90000, "1d3600s", "1d"},
        {"125", "2m5s", "2m5s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(older::prettyTime(c.seconds), c.older) << c.seconds;
        EXPECT_EQ(::prettyTime(c.seconds), c.live) << c.seconds;
    }
}

TEST(OlderUtilities, HiddenTextKeepsAllButAsciiLettersAndDigits) {
    struct Case {
        const char* text;
        const char* older;
        const char* live;
    };
    // The older function works on bytes and masks only ASCII letters and digits, so both bytes of
    // the accented letter stay. The live one masks that letter as a single character and hides
    // punctuation too; both keep spaces.
    const Case cases[] = {
        {"ab 12", "?? ??", "?? ??"},
        {"a-b.c", "?-?.?", "?????"},
        {"p\xC3\xA9n", "?\xC3\xA9?", "???"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(older::toHidden(c.text), c.older) << c.text;
        EXPECT_EQ(::toHidden(c.text), c.live) << c.text;
    }
}

TEST(OlderUtilities, RoundingHalvesUpInDoublePrecision) {
    struct Case {
        double value;
        int places;
        double rounded;
    };
    // Halves go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2. The double nearest
    // 1.005 lies just below it, so it rounds down to 1, while 0.125 is exact and reaches 0.13. A
    // negative number of places acts like zero places.
    const Case cases[] = {
        {1.005, 2, 1}, {0.125, 2, 0.13}, {2.5, 0, 3}, {-2.5, 0, -2}, {2.4, -1, 2}, {1.25, 1, 1.3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(older::round(c.value, c.places), c.rounded) << c.value << " " << c.places;
    }
    // Despite the name, the fraction stays: only values below zero are changed, and they become 0.
    EXPECT_EQ(older::floor0(2.7), 2.7);
    EXPECT_EQ(older::floor0(-0.5), 0);
}

TEST(OlderUtilities, CapitalizeTouchesOnlyALeadingLowerCaseLetter) {
    EXPECT_EQ(older::capitalize("abc"), "Abc");
    EXPECT_EQ(older::capitalize("Zed"), "Zed");
    EXPECT_EQ(older::capitalize("1st"), "1st");
    // The first byte of a multi-byte letter is no ASCII lower-case letter, so the text passes
    // through whole.
    EXPECT_EQ(older::capitalize("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(older::capitalize(json()), "");
    EXPECT_EQ(older::capitalize(""), "");
}

TEST(OlderUtilities, TablesAreCountedNestedAndEmptiedInPlace) {
    json record = {{"a", {1, 2}}, {"b", {{"x", 1}}}, {"c", 5}};
    EXPECT_EQ(older::nested_count(record), 3u);
    json outer = {{"inner", {{"k", 1}}}, {"n", 2}};
    // Emptying keeps the value an object, so code holding a reference to it still finds a table. A
    // plain number is left alone and still reported as done.
    EXPECT_TRUE(older::killTable(outer));
    EXPECT_TRUE(outer.is_object());
    EXPECT_TRUE(outer.empty());
    json number = 4;
    EXPECT_TRUE(older::killTable(number));
    EXPECT_EQ(number, 4);
    EXPECT_EQ(older::zeroTime(), "943941600");
}

TEST(OlderUtilities, UnrequireNeedsTheHostsLoader) {
    try {
        older::unrequire("lib-utils");
        // FAIL records the failure and leaves the test, so a call that returns without throwing
        // cannot pass unnoticed.
        FAIL() << "no loader here";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "not available: unrequire");
    }
}

class OlderReplyParser : public ::testing::Test {
  protected:
    // The parser checks signatures against this salt. It has to match the one signedReply uses by
    // default, or the signed cases would be refused as well.
    void SetUp() override { gen_config["api_salt"] = testsupport::GameClient::kSalt; }
    static json parse(const std::string& text) {
        engine::network::Response event;
        event.text = text;
        // Whatever the parser prints is swallowed here. GoogleTest allows one capture at a time,
        // so each capture must be ended before the next call.
        testing::internal::CaptureStdout();
        json record = older::parse_async_response(event);
        testing::internal::GetCapturedStdout();
        return record;
    }
};

TEST_F(OlderReplyParser, OnlyAnUnreadableOrPayloadlessReplyIsMarkedNil) {
    // Only this reply carries was_nil, which lets a caller tell that nothing usable arrived from a
    // reply that was readable but wrongly signed.
    const json noResponse = {
        {"success", 0}, {"error", "No response from server"}, {"was_nil", true}};
    const json invalid = {{"success", 0}, {"error", "Invalid response from server"}};
    struct Case {
        const char* what;
        std::string body;
        json older;
    };
    // A reply must be JSON and hold a payload before its signature matters, so the third row
    // counts as no response despite its bad "sig". A correctly signed payload is returned as it
    // is, even when it has no success field.
    const Case cases[] = {
        {"no text", "", noResponse},
        {"not JSON", "<html>", noResponse},
        {"JSON without payload", R"({"ts":5,"sig":"x"})", noResponse},
        {"bad signature", R"({"payload":{"success":1},"ts":5,"sig":"00"})", invalid},
        {"other salt", testsupport::signedReply({{"success", 1}}, "othersalt0"), invalid},
        {"signed, no success", testsupport::signedReply({{"items", 2}}), json{{"items", 2}}},
        {"signed", testsupport::signedReply({{"success", 1}}), json{{"success", 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.body), c.older) << c.what;
    }
}

}  // namespace
