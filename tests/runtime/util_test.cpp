/*
 * Checks the plain text helpers of util: splitting at a separator, wrapping words to a limit, and
 * giving each wrapped line its y position.
 */
#include "runtime/util.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(Util, ExplodeSplitsAtSeparatorsOfAnyLength) {
    EXPECT_EQ(util::explode("::", "a::b::"), Lines({"a", "b", ""}));
    EXPECT_EQ(util::explode(", ", "x, y"), Lines({"x", "y"}));
    EXPECT_EQ(util::explode(",", ","), Lines({"", ""}));
    EXPECT_EQ(util::explode(",", ""), Lines({""}));
    // An empty separator gives no list at all, which differs from a list with one piece.
    EXPECT_EQ(util::explode("", "abc"), std::nullopt);
}

TEST(Util, WrapBreaksBeforeWordsPastTheLimit) {
    struct Case {
        std::string text;
        double limit;
        std::string indent;
        std::optional<std::string> firstIndent;
        std::string wrapped;
    };
    // The indent counts towards the limit: with the indent, ab takes 4 characters, and adding a
    // space and cd would make 7, past 6. A word longer than the limit stays whole, and the spaces
    // before a word that moves down are dropped.
    const Case cases[] = {
        {"abc def ghi", 7, "", std::nullopt, "abc def\nghi"},
        {"abcdefghij k", 5, "", std::nullopt, "abcdefghij\nk"},
        {"one two three four", 9, "", std::nullopt, "one two\nthree\nfour"},
        {"aa  bb", 72, "", std::nullopt, "aa  bb"},
        {"aa\nbb cc", 4, "", std::nullopt, "aa\nbb\ncc"},
        {"  lead", 3, "", std::nullopt, "\nlead"},
        {"tail  ", 2, "", std::nullopt, "tail  "},
        {"ab cd ef", 6, "> ", std::nullopt, "> ab\n> cd\n> ef"},
        {"ab cd ef", 5, "..", std::string(), "ab cd\n..ef"},
        {"ab cd ef", 5.5, "", std::nullopt, "ab cd\nef"},
        {"", 10, "", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Left unset, the first line takes the ordinary indent; an empty text instead means no
        // indent there, as in the case that gives ab cd at limit 5.
        std::optional<std::string_view> first;
        if (c.firstIndent) {
            first = *c.firstIndent;
        }
        EXPECT_EQ(util::wrap(c.text, c.limit, c.indent, first), c.wrapped)
            << c.text << " at " << c.limit;
    }
}

TEST(Util, WrappedLinesStartWithAnEmptyLineAndStepByFlooredPitch) {
    auto lines = util::wrappedLines("Hello", 72, 12);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "");
    EXPECT_EQ(lines[0].y, 0);
    EXPECT_EQ(lines[1].text, "Hello");
    EXPECT_EQ(lines[1].y, 15);

    lines = util::wrappedLines("abc def ghi\nsecond", 7, 12);
    ASSERT_EQ(lines.size(), 4u);
    // Line i lies at floor(i x 15.6), here 0, 15, 31 and 46; a pitch floored first would give 30
    // and 45.
    const std::pair<std::string, double> expected[] = {
        {"", 0}, {"abc def", 15}, {"ghi", 31}, {"second", 46}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].first) << i;
        EXPECT_EQ(lines[i].y, expected[i].second) << i;
    }
}

}  // namespace
