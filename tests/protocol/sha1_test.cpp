/*
 * Checks sha1Hex against known digests, from empty input to a million bytes.
 */
#include "protocol/sha1.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha1Hex, MatchesKnownAnswers) {
    struct Case {
        std::string input;
        std::string digest;
    };
    // The long letter text has 56 bytes, so its padding spills into a second 64-byte block. The
    // last input states its length, as a plain C string would end at the zero byte.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::sha1Hex(c.input), c.digest) << c.input.substr(0, 20);
    }
}

}  // namespace
