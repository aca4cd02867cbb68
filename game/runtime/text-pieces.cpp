/*
 * Both helpers narrow or search a view of the caller's text and copy only the results.
 */
#include "runtime/text-pieces.hpp"

#include <cctype>

namespace {

// Blanks, tabs, line feeds, carriage returns, vertical tabs and form feeds.
bool isBlank(char c) {
    // The cast matters for bytes above 127: isspace is undefined for a negative char.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::vector<std::string> splitText(std::string_view separator, std::string_view text) {
    std::vector<std::string> pieces;
    // An empty separator is found at every position without moving start, so the loop below would
    // never end.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // The rest after the last separator is a piece too: "a,,b" gives "a", "" and "b", and "a,"
    // ends with an empty one.
    pieces.emplace_back(text.substr(start));
    return pieces;
}
