/*
 * Draws the rounded plates that lie under texts. PlateBehind measures a placed text, has NewPlate
 * draw a plate of that size in the same group, and then moves it beneath the text.
 */
#include "kit/plates.hpp"

namespace GameUtils {

namespace display = engine::display;

namespace {

const display::Color kDarkPlate{40, 30, 22, 255};
const display::Color kLightPlate{205, 178, 118, 255};
constexpr double kPlateCorner = 4;

}  // namespace

std::shared_ptr<display::Rect> NewPlate(display::Group& group, double x, double y, double width,
                                        double height, Plate plate) {
    auto back = display::newRoundedRect(&group, x, y, width, height, kPlateCorner);
    back->setFillColor(plate == Plate::dark ? kDarkPlate : kLightPlate);
    return back;
}

std::shared_ptr<display::Rect> PlateBehind(const display::ObjectPtr& text, Plate plate,
                                           double pad) {
    display::Group& group = *text->parent();
    // The bounds are in content units, but the plate is placed in the group's own, so both padded
    // corners are converted.
    const display::Bounds bounds = text->contentBounds();
    const auto topLeft = group.contentToLocal(bounds.xMin - pad, bounds.yMin - pad);
    const auto bottomRight = group.contentToLocal(bounds.xMax + pad, bounds.yMax + pad);
    auto back = NewPlate(group, topLeft[0], topLeft[1], bottomRight[0] - topLeft[0],
                         bottomRight[1] - topLeft[1], plate);
    // A new plate lies on top of the group; inserting it at the text's index puts it just below.
    for (std::size_t k = 0; k < group.numChildren(); ++k) {
        if (group.child(k) == text) {
            group.insert(k, back);
            break;
        }
    }
    return back;
}

}  // namespace GameUtils
