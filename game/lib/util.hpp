#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text utility module: splitting at separators of any length and word wrap.
namespace util {

// The pieces of text between the separators, empty pieces kept; nothing for an empty separator.
std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text);

// The text with line breaks put before the words that would end more than limit characters
// after the start of their line; a word longer than limit stays whole on its own line.
std::string wrap(std::string_view text, double limit = 72, std::string_view indent = "",
                 std::optional<std::string_view> firstIndent = std::nullopt);

// One line of a multi-line text and its distance from the group's top.
struct WrappedLine {
    std::string text;
    double y = 0;
};

// The lines of wrappedText for a font of size (already scaled): each piece of the text wrapped
// at limit, after an empty first line, one line pitch (size x 1.3, floored) apart.
std::vector<WrappedLine> wrappedLines(std::string_view text, double limit, double size,
                                      std::string_view indent = "",
                                      std::optional<std::string_view> firstIndent = std::nullopt);

}  // namespace util
