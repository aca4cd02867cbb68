#pragma once

#include "engine/display.hpp"

// Fitting a text into the room a fixed layout leaves it, keeping its anchor and place.
namespace GameUtils {

// Shrinks the text until it is no wider than width (and, with a height above 0, no taller than
// it), not below the floor size; a text still too wide at the floor keeps its longest beginning
// that fits with "..." after it. Lengths and sizes are content units.
void FitText(engine::display::Text& text, double width, double floor, double height = 0);

}  // namespace GameUtils
