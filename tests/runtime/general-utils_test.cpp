/*
 * Pins the text, table, number and time helpers to literal pairs of input and expected output. The
 * table-driven tests loop over a local array of cases and stream the input into the message, so a
 * failing row can be told from the others. The last test works on shared state instead: a harness
 * clock and the global GameContent::info, which it sets back to null at the end because the global
 * outlives the test.
 */
#include "runtime/general-utils.hpp"

#include "engine/testing/harness.hpp"
#include "models/model-content.hpp"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

using Pieces = std::vector<std::string>;

TEST(GeneralUtils, ExplodeKeepsEmptyPiecesAndOneCharacterTexts) {
    struct Case {
        std::string text;
        Pieces pieces;
    };
    // A text of one character comes back whole even when it is the separator, so "," gives one
    // piece while ",," gives three empty ones.
    const Case cases[] = {
        {"7", {"7"}},
        {",", {","}},
        {"", {""}},
        {"12,34", {"12", "34"}},
        {",a,,b,", {"", "a", "", "b", ""}},
        {"abc", {"abc"}},
        {",,", {"", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(explode(',', c.text), c.pieces) << c.text;
    }
    EXPECT_EQ(explode('_', "type_12_b"), Pieces({"type", "12", "b"}));
}

TEST(GeneralUtils, ToHiddenMasksEveryCharacterButTheBlanks) {
    EXPECT_EQ(toHidden("Rusty Key #12."), "????? ??? ????");
    EXPECT_EQ(toHidden("é-1"), "???") << "one mark for a character of several bytes";
    // The bytes e2 9a 94 form one UTF-8 character and give one mark, while the blank and the tab
    // pass through unchanged.
    EXPECT_EQ(toHidden("+3 \xe2\x9a\x94\tx"), "?? ?\t?");
    EXPECT_EQ(toHidden(""), "");
}

TEST(GeneralUtils, TableQueriesKeepNumbersAndTextsApartExceptByTextForm) {
    json list = json::array({5, "7", 9});
    json record = {{"a", 5}, {"b", "5"}, {"c", json()}};
    EXPECT_EQ(count(list), 3u);
    EXPECT_EQ(count(record), 3u);
    EXPECT_EQ(count(json("text")), 0u);

    EXPECT_TRUE(in_table(5, list));
    EXPECT_FALSE(in_table("5", list));
    EXPECT_TRUE(in_table("7", list));
    EXPECT_FALSE(in_table(7, list));
    EXPECT_FALSE(in_table(1, json()));

    EXPECT_TRUE(in_table_keys("c", record));
    EXPECT_FALSE(in_table_keys("d", record));
    // The keys of a list are its positions counted from one, so 3 is the last key here and 0 is
    // none.
    EXPECT_TRUE(in_table_keys(3, list));
    EXPECT_FALSE(in_table_keys(4, list));
    EXPECT_FALSE(in_table_keys(0, list));
    EXPECT_FALSE(in_table_keys("1", list));

    // The lookup by value compares text forms, unlike in_table: "9" finds the number 9, and the
    // number 7 finds the text "7".
    EXPECT_EQ(get_table_key("9", list), 3);
    EXPECT_EQ(get_table_key(7, list), 2);
    // Both members match 5 by text form, and the first key in order wins.
    EXPECT_EQ(get_table_key(5, record), "a");
    EXPECT_TRUE(get_table_key(6, record).is_null());
}

TEST(GeneralUtils, NumberFormatGroupsTheLeadingDigits) {
    struct Case {
        json n;
        std::string text;
    };
    // Numeric texts are read as numbers first, so "0042" loses its zeros. From 1e14 on the
    // number's text has an exponent, which leaves no run of digits to group.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {86400, "86,400"},
        {1000000, "1,000,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {1000000.25, "1,000,000.25"},
        {86400.5, "86,400.5"},
        {"0042", "42"},
        {"12345", "12,345"},
        {99999999999999.0, "99,999,999,999,999"},
        {1e14, "1e+14"},
        {0.000001, "1e-06"},
        {"gold", "gold"},
        {json(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_format(c.n), c.text) << c.n;
    }
}

TEST(GeneralUtils, PrettyTimeShowsAtMostTwoUnits) {
    struct Case {
        json seconds;
        std::string text;
    };
    // A unit is used only when the time is greater than it, so 3600 stays "60m". The same holds
    // for the rest: 3660 leaves exactly 60 seconds, too few for a minute, and shows "1h".
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, "1d1h"},
        {86400 + 1800, "1d"},
        {3600 + 60 + 1, "1h1m"},
        {3600 + 60, "1h"},
        {3600, "60m"},
        {86400, "24h"},
        {61, "1m1s"},
        {60, "60s"},
        {90.5, "1m30.5s"},
        {"330", "5m30s"},
        {0, ""},
        {-5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prettyTime(c.seconds), c.text) << c.seconds;
    }
}

TEST(GeneralUtils, PrettyTimeLongDropsSecondsFromThreeMinutesOn) {
    struct Case {
        json seconds;
        int maxUnits;
        std::string text;
    };
    // 150 keeps its 30 seconds, but 200 is 3 minutes 20 and loses the 20. Zero and negative times
    // give "Just now!" without "ago".
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, 2, "1 day 1 hour ago"},
        {86400, 2, "24 hours ago"},
        {3 * 86400, 2, "3 days ago"},
        {7200 + 120 + 2, 2, "2 hours 2 minutes ago"},
        {150, 2, "2 minutes 30 seconds ago"},
        {200, 2, "3 minutes ago"},
        {60, 2, "60 seconds ago"},
        {1, 2, "1 seconds ago"},
        {-1, 2, "Just now!"},
        {0, 2, "Just now!"},
        {86400 + 3600, 1, "1 day ago"},
        {7200 + 120, 1, "2 hours ago"},
        {150, 1, "2 minutes ago"},
        {45, 1, "45 seconds ago"},
        {"3600", 2, "60 minutes ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prettyTimeLong(c.seconds, true, c.maxUnits), c.text) << c.seconds;
    }
    // Without the "ago" flag the text keeps the blank after its last unit.
    EXPECT_EQ(prettyTimeLong(3661), "1 hour 1 minute ");
    EXPECT_EQ(prettyTimeLong(-30), "Just now!");
}

TEST(GeneralUtils, AdjustedOsTimeSubtractsTheContentRecordsOffsetOnceKnown) {
    engine::testing::Harness harness;
    harness.clock().setOsTime(1'800'000'000);
    GameContent::info = nullptr;
    EXPECT_EQ(adjusted_os_time(), 1'800'000'000);
    GameContent::info = {{"version", 3}};
    EXPECT_EQ(adjusted_os_time(), 1'800'000'000);

    GameContent::info["time_offset"] = 120;
    EXPECT_EQ(adjusted_os_time(), 1'800'000'000 - 120);
    // The harness advances in milliseconds while the time is read in seconds, so 5000 adds 5.
    harness.advance(5000);
    EXPECT_EQ(adjusted_os_time(), 1'800'000'005 - 120);
    GameContent::info["time_offset"] = -30;
    EXPECT_EQ(adjusted_os_time(), 1'800'000'005 + 30);
    GameContent::info = nullptr;
}

}  // namespace
