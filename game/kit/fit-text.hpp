#pragma once

#include "engine/display.hpp"

// Fitting a drawn text into the room its place leaves: smaller first, then cut.
namespace GameUtils {

// The room a text must keep within.
struct TextRoom {
    double width = 0;   // content units
    double height = 0;  // content units; 0 or less: any height
    double floor = 10;  // the smallest size, in design units, before the text is cut
};

// A text wider or taller, as drawn, than its room is set smaller until it fits, no smaller than
// the floor; still too wide there, it is cut between characters and ends with "...". Its anchor
// and place stay, so it keeps its alignment. A room of no width leaves the text as it is.
void FitText(engine::display::Text& text, const TextRoom& room);

}  // namespace GameUtils
