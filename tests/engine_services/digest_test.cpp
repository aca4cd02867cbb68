/*
 * Pins the lower-case SHA-1 hex digest and the URL-safe base64 encoder to fixed pairs of input and
 * output, each test looping over its own table.
 */
#include "engine/digest.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/base64.hpp"

namespace {

TEST(Sha1Hex, MatchesKnownAnswers) {
    struct Case {
        std::string input;
        std::string digest;
    };
    // The last input passes its length, 3, because a string built from the bare literal would end
    // at the zero byte.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::digest::sha1Hex(c.input), c.digest) << c.input.substr(0, 20);
    }
}

TEST(Base64UrlSafe, MatchesKnownAnswersWithPadding) {
    struct Case {
        std::string input;
        std::string encoded;
    };
    // Padding brings the output to a multiple of four characters. The bytes fb ff split into the
    // six-bit values 62, 63 and 60, written "-", "_" and "8", plus one "=".
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // Bytes that the standard alphabet writes as "+" and "/".
        {"\xfb\xff", "-_8="},
        {"\xff\xff\xfe", "___-"},
        {std::string("\0\0", 2), "AAA="},
        {"pa ss", "cGEgc3M="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::base64::encodeUrlSafe(c.input), c.encoded) << c.encoded;
    }
}

}  // namespace
