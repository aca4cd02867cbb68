#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config-trinkle.hpp"
#include "engine/display.hpp"

// The text utility module: splitting at separators of any length and word wrap.
namespace util {

// The pieces of text between the separators, empty pieces kept; nothing for an empty separator.
std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text);

// The text with line breaks put before the words that would end more than limit characters
// after the start of their line; a word longer than limit stays whole on its own line.
std::string wrap(std::string_view text, double limit = 72, std::string_view indent = "",
                 std::optional<std::string_view> firstIndent = std::nullopt);

// Player-written text as it is drawn by a wrap at limit characters a line: line breaks kept
// ("\r\n" and a lone "\r" as one), other control characters as blanks, and each run without
// blanks longer than about half a line cut into pieces, never inside a character, each piece
// after the first on a line of its own: the run's letters may all be wide ones.
std::string playerText(std::string_view text, double limit);
// Player-written text as playerText gives it, on one line: its line breaks as blanks.
std::string playerLine(std::string_view text, double limit);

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

// A group of text objects, one per line of wrappedLines, made on the stage for the caller to
// place. size (12 when absent) is a design size, scaled by scale_multiplier and the screen; limit,
// x and the line pitch are not scaled. The font defaults to "Helvetica", the colour to white.
// align "center" puts each line's top middle on x, "right" its top right corner, else its top
// left corner.
std::shared_ptr<engine::display::Group> wrappedText(
    std::string_view text, double limit, std::optional<double> size,
    std::optional<std::string_view> font, const std::optional<ColorTriple>& colour, double x,
    std::string_view indent = "", std::optional<std::string_view> firstIndent = std::nullopt,
    std::string_view align = "left");

}  // namespace util
