/*
 * Converts doubles to text and back through charconv, whose functions ignore the locale.
 */
#include "protocol/number_text.hpp"

#include <charconv>
#include <cmath>

namespace protocol {

std::string numberText(double value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 14);
    // to_chars writes no terminating null, so result.ptr marks the end.
    return std::string(buffer, result.ptr);
}

std::optional<double> numberFromText(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // Parsing stops at the first unusable character: "12x" yields 12 with ptr at the x, hence the
    // end check.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace protocol
