/*
 * Builds the button, the strip and the slider from display rectangles and texts, and attaches
 * their listeners. A button is made in two steps, its look first and its tap action after, so it
 * can also be shown without an action. The slider's state lives outside it: the chosen step in its
 * group's data and the finger-down mark in the registry's lock_close, both updated by one touch
 * listener that works through handles to the group and the tab.
 */
#include "carried/lib-trinkle-utils/controls.hpp"

#include <cmath>
#include <utility>

#include "carried/lib-trinkle-utils/zoo.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

namespace carried::trinkle_utils::GameUtils {
namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

bool swallow(const display::TouchEvent&) {
    return true;
}

// Either gradient or fill is set and the other is null; GetButton tests gradient first and then
// uses fill without a check, so a new look must keep to this.
struct ButtonLook {
    const ColorTriple* stroke;
    const ColorTriple* text;
    const ColorGradient* gradient;
    const ColorTriple* fill;
};

// An empty name is the standard look, while an unknown name gives no look at all, and GetButton
// then skips its colour calls.
std::optional<ButtonLook> lookOf(const std::string& color) {
    if (color.empty()) {
        return ButtonLook{&cl_buttonstroke, &cl_buttontext, &cl_buttonbg_gradient, nullptr};
    }
    if (color == "inactive") {
        return ButtonLook{&cl_inactivebuttonstroke, &cl_inactivebuttontext, nullptr,
                          &cl_inactivebuttonbg};
    }
    if (color == "bad" || color == "important") {
        return ButtonLook{&cl_badbuttonstroke, &cl_badbuttontext, &cl_badbuttonbg_gradient,
                          nullptr};
    }
    if (color == "cool") {
        return ButtonLook{&cl_coolbuttonstroke, &cl_coolbuttontext, &cl_coolbuttonbg_gradient,
                          nullptr};
    }
    return std::nullopt;
}

}  // namespace

GroupPtr GetButton(const std::string& label, double width, double height,
                   const std::string& color) {
    auto button = display::newGroup();
    auto rect = display::newRect(button.get(), 0, 0, width, height);
    rect->setStrokeWidth(1);
    auto text =
        display::newText(button.get(), label, width / 2, height / 2, display::kSystemFontBold, 12);
    if (auto look = lookOf(color)) {
        rect->setStrokeColor(look->stroke->color());
        if (look->gradient) {
            rect->setFillGradient(look->gradient->top.color(), look->gradient->bottom.color());
        } else {
            rect->setFillColor(look->fill->color());
        }
        text->setColor(look->text->color(255));
    }
    button->data()["_is_tapable"] = true;
    return button;
}

void OnSingleTap(display::Object& button, TapAction action) {
    button.addEventListener("tap", [action = std::move(action)](const display::TouchEvent& e) {
        if (e.numTaps == 1) {
            action(e);
        }
        // The second tap of a double tap is handled too, though it runs nothing, so it does not go
        // on to what lies behind the button.
        return true;
    });
}

GroupPtr SetSubnav(const std::vector<SubnavEntry>& entries) {
    auto strip = display::newGroup();
    strip->addEventListener("tap", swallow);
    strip->addEventListener("touch", swallow);
    auto bg = display::newRect(strip.get(), 0, 0, gameWidth(), 25);
    bg->setFillGradient(cl_light_gradient.top.color(), cl_light_gradient.bottom.color());
    const double n = static_cast<double>(entries.size());
    // One unit per entry is set aside as a gap. At a game width of 320, four entries give cells of
    // (320 - 4) / 4 = 79, starting at 0, 80, 160 and 240.
    const double width = (gameWidth() - n) / n;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SubnavEntry& entry = entries[i];
        auto cell =
            display::newRect(strip.get(), static_cast<double>(i) * (width + 1), 0, width, 25);
        cell->setFillColor(entry.active ? display::Color{40, 40, 40, 255}
                                        : display::Color{0, 0, 0, 255});
        auto label = display::newText(strip.get(), entry.label, cell->x(), cell->y(),
                                      display::kSystemFontBold, 11);
        label->setColor({200, 200, 200, 255});
        if (entry.onPress) {
            // The function is copied into the listener, because the entries belong to the caller
            // and may be gone by the time of the tap.
            cell->addEventListener("tap", [press = entry.onPress](const display::TouchEvent&) {
                press();
                return true;
            });
        }
    }
    strip->setAnchor(0, 1);
    strip->setPosition(0, gameHeight() - 40);
    return strip;
}

namespace {

// Copied into the touch listener of its own group, so it holds handles and locks them at each
// touch; once the group or the tab is gone, a touch does nothing.
struct Slider {
    display::Handle<display::Group> group;
    display::Handle<display::Rect> tab;
    double width;
    int steps;
    std::function<void(int)> onChange;

    // Steps spread evenly from the bar's left end (step 1) to its right end; a single step stays
    // at the left end, where a spread over steps - 1 would divide by nothing.
    double tabX(int step) const {
        double left = -width / 2;
        // With a width of 200 and 5 steps, step 3 lies at -100 + 200 * 2 / 4 = 0, the middle of
        // the bar.
        return steps > 1 ? left + width * (step - 1) / (steps - 1) : left;
    }

    void touched(const display::TouchEvent& event) const {
        auto slider = group.lock();
        auto handle = tab.lock();
        if (!slider || !handle) {
            return;
        }
        // The lock is handled before the range check below, so a touch that ends beyond the bar
        // still clears it.
        if (event.phase == display::Phase::Began) {
            globalRegistry.lock_close = true;
        } else if (event.phase == display::Phase::Ended ||
                   event.phase == display::Phase::Cancelled) {
            globalRegistry.lock_close = false;
        }
        // The bar's ends come from the group's own x, so event.x has to be in the same coordinates
        // as that x.
        double left = slider->x() - width / 2;
        if (event.x <= left || event.x >= left + width) {
            return;
        }
        // Rounding up gives steps from 1 to `steps`: 90 units into a 200 wide bar of 5 steps is
        // 2.25, so step 3. The left end itself would give 0, which the check above keeps out.
        int step = static_cast<int>(std::ceil((event.x - left) / width * steps));
        // tabX gives the tab's left edge; 7.5 is half its width of 15.
        handle->setX(tabX(step) + 7.5);
        slider->data()["value"] = step;
        if (onChange) {
            onChange(step);
        }
    }
};

}  // namespace

GroupPtr GetSliderGroup(double width, double, int steps, std::optional<int> initial,
                        std::function<void(int)> onChange) {
    auto group = display::newGroup();
    // Without an initial step the group has no `value` until a touch chooses one.
    if (initial) {
        group->data()["value"] = *initial;
    }
    auto bar = display::newRect(group.get(), -width / 2, 29, width, 2);
    bar->setFillColor({100, 100, 100, 255});
    auto tab = display::newRoundedRect(group.get(), -width / 2, 20, 15, 20, 3);
    tab->setStrokeWidth(1);
    tab->setFillColor(cl_slidertab.color());
    tab->setStrokeColor(cl_slidertabstroke.color());
    // Transparent and inserted last, so it lies over the bar and the tab and takes the touches for
    // both; its height of 20 matches the tab's.
    auto area = display::newRect(group.get(), -width / 2, 20, width, 20);
    area->setFillColor({0, 0, 0, 0});
    Slider slider{group, tab, width, steps, std::move(onChange)};
    area->addEventListener("touch", [slider](const display::TouchEvent& event) {
        slider.touched(event);
        return true;
    });
    return group;
}

}  // namespace carried::trinkle_utils::GameUtils
