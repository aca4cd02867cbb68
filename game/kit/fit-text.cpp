/*
 * Makes a text fit in two stages, first by lowering its size and then, if the floor size is still
 * too wide, by cutting off its end.
 */
#include "kit/fit-text.hpp"

#include "engine/text_fit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace GameUtils {
namespace {

constexpr const char* kCut = "...";

bool fits(const engine::display::Text& text, double width, double height) {
    return text.contentWidth() <= width && (height <= 0 || text.contentHeight() <= height);
}

// Width and height grow with size about in proportion, so one guess and a few steps down find
// the size.
void shrinkTo(engine::display::Text& text, double width, double floor, double height) {
    double factor = width / text.contentWidth();
    if (height > 0) {
        factor = std::min(factor, height / text.contentHeight());
    }
    // Size 20 at width 150 with room for 100 gives 13.3, rounded down to 13; the loop then steps
    // down further if the real measurements still exceed the room.
    double size = std::max(floor, std::floor(text.size() * factor));
    text.setSize(size);
    while (!fits(text, width, height) && size > floor) {
        size = std::max(floor, size - 1);
        text.setSize(size);
    }
}

}  // namespace

void FitText(engine::display::Text& text, double width, double floor, double height) {
    if (fits(text, width, height)) {
        return;
    }
    if (text.size() > floor) {
        shrinkTo(text, width, floor, height);
    }
    // Height is not tested here: a text that is narrow enough but too tall at the floor size stays
    // whole.
    if (text.contentWidth() <= width) {
        return;
    }
    // Copied first because each trial in fitsCut overwrites the text. The last trial need not be
    // the longest fit, hence the final setText.
    const std::string whole = text.text();
    auto fitsCut = [&text, width](const std::string& part) {
        text.setText(part + kCut);
        return text.contentWidth() <= width;
    };
    const std::string kept = engine::native::fittingText(whole, false, fitsCut);
    // "Long ..." reads worse than "Long...".
    text.setText(kept.substr(0, kept.find_last_not_of(' ') + 1) + kCut);
}

}  // namespace GameUtils
