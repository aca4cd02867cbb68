/*
 * Draws a strip of equally wide buttons over a gradient background with a line along its lower
 * edge. The entries run from left to right in the order given, and the strip's own listeners
 * return true for taps and touches.
 */
#include "carried/lib/game-utils/subnav.hpp"

#include "carried/lib/game-utils/buttons.hpp"
#include "carried/lib/game-utils/palette.hpp"
#include "runtime/config-trinkle.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kStripHeight = 36;

bool swallow(const display::TouchEvent&) {
    return true;
}

std::shared_ptr<display::Group> stripBackground() {
    auto strip = display::newGroup();
    strip->addEventListener("tap", swallow);
    strip->addEventListener("touch", swallow);
    auto bg = display::newRect(strip.get(), 0, 0, gameWidth(), kStripHeight);
    bg->setFillGradient(cl_light_gradient.top.color(), cl_light_gradient.bottom.color());
    auto line = display::newLine(strip.get(), 0, kStripHeight, gameWidth(), kStripHeight);
    line->setWidth(1);
    line->setColor({0, 0, 0, 100});
    return strip;
}

}  // namespace

std::shared_ptr<display::Group> SetSubnav(const std::vector<SubnavEntry>& entries) {
    auto strip = stripBackground();
    const double n = static_cast<double>(entries.size());
    // With no entries this divides by zero in floating point, but the result is used only inside
    // the loop, which then does not run.
    const double column = gameWidth() / n;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SubnavEntry& entry = entries[i];
        TapAction onTap;
        // Leaves onTap empty for an entry without onPress; wrapping the empty function would throw
        // when tapped.
        if (entry.onPress) {
            onTap = [press = entry.onPress](const display::TouchEvent&) { press(); };
        }
        // Takes 20 off each column: at width 320 with four entries the columns are 80 and the
        // buttons 60, and the second is centred at 80 * 1.5 = 120.
        auto button = GetButton(entry.label, (gameWidth() - n * 20) / n, 25,
                                {.light = true,
                                 .color = entry.active ? "lightshade" : "clear",
                                 .onTap = std::move(onTap)});
        button->setAnchor(0.5, 0.5);
        button->setPosition(column * (static_cast<double>(i) + 0.5), 18);
        strip->insert(button);
    }
    strip->setPosition(-2, 45);
    return strip;
}

}  // namespace carried::framework::GameUtils
