#include "kit/fit-text.hpp"

#include "engine/text_fit.hpp"
#include "runtime/general-utils.hpp"

#include <algorithm>
#include <cmath>

namespace GameUtils {
namespace {

namespace display = engine::display;

bool fits(const display::Text& text, const TextRoom& room) {
    return text.contentWidth() <= room.width &&
           (room.height <= 0 || text.contentHeight() <= room.height);
}

// The size the measured overflow asks for; glyph widths do not scale exactly, so it is checked
// and lowered a step at a time after.
double scaledSize(const display::Text& text, const TextRoom& room) {
    double factor = room.width / text.contentWidth();
    if (room.height > 0) {
        factor = std::min(factor, room.height / text.contentHeight());
    }
    return std::floor(text.size() * factor);
}

void cut(display::Text& text, const TextRoom& room) {
    const std::string whole = text.text();
    const std::string kept = engine::native::fittingText(whole, false, [&](const std::string& s) {
        text.setText(s + "...");
        return text.contentWidth() <= room.width;
    });
    // "Long ..." reads worse than "Long...".
    text.setText(kept.substr(0, kept.find_last_not_of(' ') + 1) + "...");
}

}  // namespace

void FitText(display::Text& text, const TextRoom& room) {
    if (room.width <= 0 || fits(text, room)) {
        return;
    }
    const double least = std::min(text.size(), scale320(room.floor));
    text.setSize(std::max(least, scaledSize(text, room)));
    while (!fits(text, room) && text.size() > least) {
        text.setSize(std::max(least, text.size() - 1));
    }
    if (text.contentWidth() > room.width) {
        cut(text, room);
    }
}

}  // namespace GameUtils
