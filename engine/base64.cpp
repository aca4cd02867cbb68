/*
 * Packs each three bytes into a 24-bit block and writes it as four characters.
 */
#include "engine/base64.hpp"

#include <algorithm>
#include <cstdint>

namespace engine::base64 {

std::string encodeUrlSafe(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t block = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            // The unsigned cast keeps bytes from 0x80 up from spreading sign bits over the block.
            const auto byte = k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u;
            block = (block << 8) | byte;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // n bytes fill n + 1 characters: "M" alone gives indexes 19 and 16, so "TQ==".
            out.push_back(k <= n ? kAlphabet[(block >> (18 - 6 * k)) & 0x3f] : '=');
        }
    }
    return out;
}

}  // namespace engine::base64
