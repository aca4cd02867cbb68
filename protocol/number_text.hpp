#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// A number as the server and the client write it: at most 14 significant digits, whole numbers
// without a decimal point, the same in every locale (C's "%.14g").
std::string numberText(double value);

// The number that the whole of text spells in decimal, the same in every locale; nothing when
// text is empty or holds anything more.
std::optional<double> numberFromText(std::string_view text);

}  // namespace protocol
