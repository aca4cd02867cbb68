#pragma once

#include "engine/display.hpp"

#include <memory>

namespace GameUtils {

// The plates that keep a text of a fixed colour readable on the panel's brown: dark under light
// or strongly coloured text, light (the More menu's tag) under dark text.
enum class Plate { dark, light };
// A rounded plate in group, its top left corner at (x, y) in the group's units.
std::shared_ptr<engine::display::Rect> NewPlate(engine::display::Group& group, double x, double y,
                                                double width, double height, Plate plate);
// A rounded plate pad units around the text (a text or a group of lines), put in the text's group
// just under it; the text is already in its group and in place.
std::shared_ptr<engine::display::Rect> PlateBehind(const engine::display::ObjectPtr& text,
                                                   Plate plate, double pad = 3);

}  // namespace GameUtils
