/*
 * Hashes a byte range in one OpenSSL call and spells the result in hexadecimal, throwing when
 * OpenSSL reports failure.
 */
#include "engine/digest.hpp"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace engine::digest {

std::string sha1Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md.data(), &length, EVP_sha1(), nullptr) != 1) {
        throw std::runtime_error("SHA-1 digest failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first and zeros are kept, so byte 0x0a becomes "0a".
        hex.push_back(kHex[md[i] >> 4]);
        hex.push_back(kHex[md[i] & 0x0f]);
    }
    return hex;
}

}  // namespace engine::digest
