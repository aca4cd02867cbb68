#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace protocol {

// The SHA-1 digest of the bytes of text, as 40 lower-case hexadecimal digits.
std::string sha1Hex(std::string_view text);
// The digest of the parts one after the other, as of their concatenation, which is never made.
std::string sha1Hex(std::initializer_list<std::string_view> parts);

}  // namespace protocol
