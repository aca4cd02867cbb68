#pragma once

#include <string>

namespace protocol {

// A number as the server and the client write it: at most 14 significant digits, whole numbers
// without a decimal point, the same in every locale (C's "%.14g").
std::string numberText(double value);

}  // namespace protocol
