/*
 * Checks the trimming of white space and the splitting of text at a separator of any length, empty
 * pieces included.
 */
#include "runtime/text-pieces.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(TextPieces, TrimDropsEveryKindOfWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trim(" \t\r\n\v\fa b\f\v\n\r\t "), "a b");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("x"), "x");
}

TEST(TextPieces, SplitTextKeepsEmptyPiecesAndTakesAnEmptySeparatorAsNone) {
    struct Case {
        std::string separator, text;
        Pieces pieces;
    };
    // In aab the separator ab is found at index 1, which leaves a before it and an empty piece
    // after it.
    const Case cases[] = {
        {"::", "a::b::", {"a", "b", ""}}, {",", ",,", {"", "", ""}}, {",", "", {""}},
        {"ab", "aab", {"a", ""}},         {"", "abc", {"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitText(c.separator, c.text), c.pieces) << c.separator << " in " << c.text;
    }
}

}  // namespace
