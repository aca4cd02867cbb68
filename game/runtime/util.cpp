/*
 * Prepares text for display and lays it out in lines. playerText and playerLine clean and cut what
 * players wrote, so that a later wrap finds places to break; wrap then breaks at blanks,
 * wrappedLines gives each line its height and wrappedText turns the lines into text objects.
 * Lengths are counted in bytes throughout, so a text outside ASCII reaches a limit sooner than its
 * letters suggest.
 */
#include "runtime/util.hpp"

#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/text-constructor.hpp"
#include "runtime/text-pieces.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace util {

namespace {

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The share of a line that a run without blanks may fill before it is cut.
constexpr double kLongestRun = 0.55;

// The bytes of the character that starts at i: the lead byte and its continuation bytes.
std::size_t charLength(std::string_view text, std::size_t i) {
    // At least 1, so callers always advance, and at most 4, the longest UTF-8 character, even if
    // more continuation bytes follow.
    std::size_t length = 1;
    while (length < 4 && i + length < text.size() &&
           (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

std::string plainLines(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The "\r" of a pair is dropped and its "\n" kept on the next step, so "a\r\nb\rc" becomes
        // "a\nb\nc".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        plain += c == '\r' ? '\n' : (c < 0x20 && c != '\n') || c == 0x7f ? ' ' : text[i];
    }
    return plain;
}

}  // namespace

std::string playerText(std::string_view text, double limit) {
    const std::string plain = plainLines(text);
    // A limit of 40 gives 22 bytes, so a run of 50 letters is cut into 22, 22 and 6. The floor of
    // 1 also keeps a tiny or negative limit from becoming a huge unsigned number.
    const auto most = static_cast<std::size_t>(std::max(1.0, std::floor(limit * kLongestRun)));
    std::string cut;
    std::size_t run = 0;  // bytes of the word so far on its current piece
    for (std::size_t i = 0; i < plain.size();) {
        const std::size_t length = charLength(plain, i);
        if (isBlank(plain[i])) {
            // Testing run for 0 lets a character of more bytes than allowed stand alone, without
            // an empty line before it.
            run = 0;
        } else if (run > 0 && run + length > most) {
            cut += '\n';
            run = length;
        } else {
            run += length;
        }
        cut.append(plain, i, length);
        i += length;
    }
    return cut;
}

std::string playerLine(std::string_view text, double limit) {
    std::string line = playerText(text, limit);
    // The cuts become blanks instead of vanishing, so a wrap can still break the run there.
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text) {
    if (separator.empty()) {
        return std::nullopt;
    }
    return splitText(separator, text);
}

std::string wrap(std::string_view text, double limit, std::string_view indent,
                 std::optional<std::string_view> firstIndent) {
    std::string_view first = firstIndent.value_or(indent);
    std::string wrapped(first);
    // Where the current line starts, in positions of the original text.
    double lineStart = -static_cast<double>(first.size());
    std::size_t i = 0;
    // The first word follows the first indent without a length check, since a break before it
    // would leave an empty line.
    while (i < text.size() && !isBlank(text[i])) {
        ++i;
    }
    wrapped.append(text.substr(0, i));
    while (i < text.size()) {
        std::size_t blanks = i;
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        std::size_t word = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        // With limit 10, "hello big world" keeps "big", which ends at 9, and breaks before
        // "world", which ends at 15; lineStart then moves to 10. Blanks at the end of the text
        // form no word and cause no break.
        if (word<i&& static_cast<double>(i) - lineStart> limit) {
            wrapped += '\n';
            wrapped.append(indent);
            // The indent counts towards the limit. The difference may be negative, hence the
            // double.
            lineStart = static_cast<double>(word) - static_cast<double>(indent.size());
        } else {
            // Blanks are copied only when the line goes on; those before a break are dropped.
            wrapped.append(text.substr(blanks, word - blanks));
        }
        wrapped.append(text.substr(word, i - word));
    }
    return wrapped;
}

std::vector<WrappedLine> wrappedLines(std::string_view text, double limit, double size,
                                      std::string_view indent,
                                      std::optional<std::string_view> firstIndent) {
    std::string joined;
    // The text is split at its line breaks first, because wrap takes "\n" for a blank and would
    // count straight across it. The break put before each piece makes the empty first line.
    for (const std::string& piece : splitText("\n", text)) {
        joined += '\n';
        joined += wrap(piece, limit, indent, firstIndent);
    }
    std::vector<WrappedLine> lines;
    for (std::string& line : splitText("\n", joined)) {
        double n = static_cast<double>(lines.size() + 1);
        // The whole distance is floored, not the pitch, so rounding does not add up: size 12 gives
        // 0, 15, 31 and 46.
        lines.push_back({std::move(line), std::floor(size * 1.3 * (n - 1))});
    }
    return lines;
}

std::shared_ptr<engine::display::Group> wrappedText(
    std::string_view text, double limit, std::optional<double> size,
    std::optional<std::string_view> font, const std::optional<ColorTriple>& colour, double x,
    std::string_view indent, std::optional<std::string_view> firstIndent, std::string_view align) {
    double s = scale320(size.value_or(12) * num(field(overall_config, "scale_multiplier"), 1));
    double anchorX = align == "center" ? 0.5 : align == "right" ? 1 : 0;
    engine::display::Color color = colour.value_or(ColorTriple{255, 255, 255}).color(255);
    auto group = engine::display::newGroup();
    for (const WrappedLine& line : wrappedLines(text, limit, s, indent, firstIndent)) {
        auto object = appText(group.get(), line.text, x, line.y, font.value_or("Helvetica"), s);
        object->setColor(color);
        object->setAnchor(anchorX, 0);
        // appText has placed the text by its centre, so the position is set again once the new
        // anchor applies.
        object->setPosition(x, line.y);
    }
    return group;
}

}  // namespace util
