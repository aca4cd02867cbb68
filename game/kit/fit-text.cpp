#include "kit/fit-text.hpp"

#include "engine/text_fit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace GameUtils {
namespace {

constexpr const char* kCut = "...";

// Width grows with size about in proportion, so one guess and a few steps down find the size.
void shrinkTo(engine::display::Text& text, double width, double floor) {
    double size = std::max(floor, std::floor(text.size() * width / text.contentWidth()));
    text.setSize(size);
    while (text.contentWidth() > width && size > floor) {
        size = std::max(floor, size - 1);
        text.setSize(size);
    }
}

}  // namespace

void FitText(engine::display::Text& text, double width, double floor) {
    if (text.contentWidth() <= width) {
        return;
    }
    if (text.size() > floor) {
        shrinkTo(text, width, floor);
    }
    if (text.contentWidth() <= width) {
        return;
    }
    const std::string whole = text.text();
    auto fits = [&text, width](const std::string& part) {
        text.setText(part + kCut);
        return text.contentWidth() <= width;
    };
    text.setText(engine::native::fittingText(whole, false, fits) + kCut);
}

}  // namespace GameUtils
