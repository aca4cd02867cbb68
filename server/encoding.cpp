/*
 * Turns bytes into text and back, and wraps OpenSSL for digests, signatures and random values. The
 * OpenSSL results are gathered as raw bytes and then go through toHex, so they share one
 * lower-case spelling. Text that is not base64 gives an empty optional, while a failing digest,
 * HMAC or random call throws std::runtime_error. Nothing is kept between calls.
 */
#include "server/encoding.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace devserver {
namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '-') {
        return 62;
    }
    if (c == '_') {
        return 63;
    }
    return -1;
}

}  // namespace

std::optional<std::string> decodeBase64Url(std::string_view text) {
    while (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
    }
    // A character carries 6 bits, so a last group of 2 gives one byte and one of 3 gives two, but
    // a single character cannot fill a byte.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string bytes;
    unsigned int buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value = sextet(c);
        if (value < 0) {
            return std::nullopt;
        }
        // Bits queue up in buffer until a byte is complete: "TW" is 19 and 22, together 1238 in 12
        // bits, and shifting off the 4 spare bits leaves 77, 'M'. Spare bits at the end of the
        // text are dropped.
        buffer = (buffer << 6) | static_cast<unsigned int>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return bytes;
}

std::string escapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string toHex(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

std::string sha256Hex(std::string_view text) {
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("cannot take a SHA-256 digest");
    }
    // The buffer has room for the largest digest OpenSSL makes; cutting it to the 32 bytes written
    // keeps the hex at 64 digits.
    digest.resize(length);
    return toHex(digest);
}

std::string hmacSha256Hex(std::string_view key, std::string_view text) {
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(),
             &length) == nullptr) {
        throw std::runtime_error("cannot take an HMAC");
    }
    digest.resize(length);
    return toHex(digest);
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return toHex(random);
}

bool sameSecret(std::string_view a, std::string_view b) {
    // The sizes must match before CRYPTO_memcmp runs, since it reads a.size() bytes from both
    // texts.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace devserver
