/*
 * Builds the boxed rows and banded headings the list screens share. A screen first draws the
 * backdrop for its row count, then adds each BoxRow at its own y, often with a DetailZoneTap
 * listener. The backdrop's returned height tells the caller where to go on.
 */
#include "earlier/lists.hpp"

#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

namespace earlier::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kDetailZone = 45;
constexpr double kBandPadding = 4;

}  // namespace

double AddRowBackdrop(display::Group& content, double y, std::size_t rows) {
    const double height = kBoxRowHeight * static_cast<double>(rows);
    auto box = display::newRect(&content, scale320(15), y, gameWidth() - scale320(30), height);
    box->setFillColor({0, 0, 0, 120});
    box->setStrokeWidth(2);
    box->setStrokeColor(cl_rowstroke.color());
    return height;
}

std::shared_ptr<display::Group> BoxRow(display::Group& content, double y, bool outlined,
                                       display::Listener tap) {
    // The row's parts are placed from its own top at 0, and the whole group is moved to y
    // afterwards.
    auto row = display::newGroup();
    auto back =
        display::newRect(row.get(), scale320(15), 0, gameWidth() - scale320(30), kBoxRowHeight);
    back->setFillColor({0, 0, 0, 0});
    if (outlined) {
        back->setStrokeWidth(1);
        back->setStrokeColor(cl_rowstroke.color());
    }
    // The result of the given listener is ignored: the row returns true either way, also when it
    // was given none.
    row->addEventListener("tap", [tap = std::move(tap)](const display::TouchEvent& event) {
        if (tap) {
            tap(event);
        }
        return true;
    });
    row->setPosition(0, y);
    content.insert(row);
    return row;
}

display::Listener DetailZoneTap(std::function<void()> action) {
    return [action = std::move(action)](const display::TouchEvent& event) {
        // At a game width of 320 the action runs for x above 275. Taps further left are still
        // consumed.
        if (event.x > gameWidth() - kDetailZone) {
            action();
        }
        return true;
    };
}

// The name's place depends on the measured heading, and the band's size on the measured name, so
// each is made before the next. The name is inserted after the band to lie on top of it.
void AddBandHeading(display::Group& content, double y, const std::string& heading,
                    const std::string& name, const ColorTriple& colour) {
    auto shown = leftText(heading, 15, y, 16, true, cl_infotext);
    content.insert(shown);
    const double left = shown->contentBounds().xMax + kBandPadding;
    // The width left for the name shrinks as the heading grows, but not below 40: a heading ending
    // at 120 leaves 180, one ending at 280 leaves 40 instead of 20.
    auto label = leftText(name, scale320(left, true) + 2 * kBandPadding, y, 16, true, colour,
                          std::max(300 - scale320(left, true), 40.0));
    auto band = display::newRect(&content, left, y - label->contentHeight() / 2 - kBandPadding,
                                 label->contentWidth() + 4 * kBandPadding,
                                 label->contentHeight() + 2 * kBandPadding);
    band->setFillColor({0, 0, 0, 200});
    content.insert(label);
    // The dark text colour is made for light panels: on the dark band it gets one of its own.
    if (colour == cl_infotextdark) {
        ::GameUtils::PlateBehind(label, ::GameUtils::Plate::light);
    }
}

}  // namespace earlier::GameUtils
