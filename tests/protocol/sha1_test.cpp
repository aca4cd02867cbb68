/*
 * Checks protocol::sha1Hex against fixed digests, first for whole strings, then for a list of
 * parts, which must hash as their concatenation does.
 */
#include "protocol/sha1.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Sha1Hex, MatchesKnownAnswers) {
    struct Case {
        // Owns its length, so the "a\0b" row reaches the hash as three bytes instead of ending at
        // the zero byte.
        std::string input;
        std::string digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8"},
    };
    for (const auto& c : cases) {
        // The label is cut to 20 characters to keep the million-letter input out of a failure
        // message.
        EXPECT_EQ(protocol::sha1Hex(c.input), c.digest) << c.input.substr(0, 20);
    }
}

TEST(Sha1Hex, PartsDigestAsTheTextTheyMakeTogether) {
    const std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string digest = "84983e441c3bd26ebaae4aa1f95129e5e54670f1";
    const std::string_view whole = text;
    // Cuts at 0 and at 56, the full length, leave the first or last part empty; substr accepts a
    // start equal to the size.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{20}, whole.size()}) {
        EXPECT_EQ(protocol::sha1Hex({whole.substr(0, cut), whole.substr(cut)}), digest) << cut;
    }
    EXPECT_EQ(protocol::sha1Hex({whole.substr(0, 5), "", whole.substr(5, 50), whole.substr(55)}),
              digest);
    EXPECT_EQ(protocol::sha1Hex({}), protocol::sha1Hex(""));
}

}  // namespace
