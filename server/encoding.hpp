#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// URL-safe base64 ("-" and "_"), "=" padding optional. Nothing for text that is not base64.
std::optional<std::string> decodeBase64Url(std::string_view text);

// Text safe to place in an HTML page: & < > " ' as character references.
std::string escapeHtml(std::string_view text);

// The bytes in lower-case hex.
std::string toHex(const std::vector<unsigned char>& bytes);

// The SHA-256 digest of the text in lower-case hex.
std::string sha256Hex(std::string_view text);

// The HMAC-SHA256 of the text under the key in lower-case hex.
std::string hmacSha256Hex(std::string_view key, std::string_view text);

// As many random bytes in lower-case hex; throws std::runtime_error without a random source.
std::string randomHex(std::size_t bytes);

// True when the two texts are the same, in a time that does not tell where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace devserver
