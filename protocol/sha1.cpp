#include "protocol/sha1.hpp"

#include <nettle/sha1.h>

#include <array>
#include <cstdint>

namespace protocol {

// Nettle's digest rather than OpenSSL's: OpenSSL 3 loads its providers on the first digest, a
// cost every start would pay for a digest that signs requests.
std::string sha1Hex(std::string_view text) {
    return sha1Hex({text});
}

std::string sha1Hex(std::initializer_list<std::string_view> parts) {
    sha1_ctx context;
    sha1_init(&context);
    for (std::string_view part : parts) {
        sha1_update(&context, part.size(), reinterpret_cast<const std::uint8_t*>(part.data()));
    }
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> digest{};
    sha1_digest(&context, digest.size(), digest.data());

    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (std::uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0f];
    }
    return hex;
}

}  // namespace protocol
