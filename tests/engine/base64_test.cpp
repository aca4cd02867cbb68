/*
 * Checks the URL-safe base64 encoder against known answers: inputs of each length modulo three,
 * the two characters that replace "+" and "/", and the kept "=" padding.
 */
#include "engine/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64UrlSafe, MatchesKnownAnswersWithPadding) {
    struct Case {
        std::string input;
        std::string encoded;
    };
    // The two zero bytes need an explicit length, because a plain literal would end at the first.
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
