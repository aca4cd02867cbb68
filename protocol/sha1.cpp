#include "protocol/sha1.hpp"

#include <array>
#include <bit>
#include <cstdint>

namespace protocol {
namespace {

// Computed here rather than by the crypto library, whose first digest loads its providers: a
// few milliseconds of every start for a digest that signs requests.
class Sha1 {
  public:
    void add(std::string_view bytes) {
        for (char c : bytes) {
            block_[filled_++] = static_cast<std::uint8_t>(c);
            if (filled_ == block_.size()) {
                compress();
            }
        }
        length_ += bytes.size();
    }

    std::array<std::uint32_t, 5> finish() {
        std::uint64_t bits = length_ * 8;
        add(std::string_view("\x80", 1));
        while (filled_ != 56) {
            add(std::string_view("\0", 1));
        }
        for (int shift = 56; shift >= 0; shift -= 8) {
            block_[filled_++] = static_cast<std::uint8_t>(bits >> shift);
        }
        compress();
        return state_;
    }

  private:
    void compress() {
        std::array<std::uint32_t, 80> w{};
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
                   std::uint32_t{block_[4 * i + 2]} << 8 | block_[4 * i + 3];
        }
        for (std::size_t i = 16; i < 80; ++i) {
            w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        auto [a, b, c, d, e] = state_;
        for (std::size_t i = 0; i < 80; ++i) {
            std::uint32_t f = 0, k = 0;
            if (i < 20) {
                f = (b & c) | (~b & d), k = 0x5a827999;
            } else if (i < 40) {
                f = b ^ c ^ d, k = 0x6ed9eba1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d), k = 0x8f1bbcdc;
            } else {
                f = b ^ c ^ d, k = 0xca62c1d6;
            }
            std::uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
            e = d, d = c, c = std::rotl(b, 30), b = a, a = next;
        }
        state_ = {state_[0] + a, state_[1] + b, state_[2] + c, state_[3] + d, state_[4] + e};
        filled_ = 0;
    }

    std::array<std::uint32_t, 5> state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476,
                                           0xc3d2e1f0};
    std::array<std::uint8_t, 64> block_{};
    std::size_t filled_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace

std::string sha1Hex(std::string_view text) {
    Sha1 sha;
    sha.add(text);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(40);
    for (std::uint32_t word : sha.finish()) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            hex += kHex[(word >> shift) & 0x0f];
        }
    }
    return hex;
}

}  // namespace protocol
