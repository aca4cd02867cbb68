#pragma once

#include <string>
#include <string_view>

namespace protocol {

// The SHA-1 digest of the bytes of text, as 40 lower-case hexadecimal digits.
std::string sha1Hex(std::string_view text);

}  // namespace protocol
