#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"

// What the earlier list screens share: the box of 35-unit rows with every second row outlined,
// the heading with its name on a dark band and the detail zone at a row's right end.
namespace earlier::GameUtils {

inline constexpr double kBoxRowHeight = 35;

// The dark box behind `rows` rows from y; returns its height.
double AddRowBackdrop(engine::display::Group& content, double y, std::size_t rows);

// One row of the box at y, outlined when asked; every tap on it ends with it, running tap first.
std::shared_ptr<engine::display::Group> BoxRow(engine::display::Group& content, double y,
                                               bool outlined, engine::display::Listener tap);

// A row listener that runs the action for a tap in the row's right 45 units only.
engine::display::Listener DetailZoneTap(std::function<void()> action);

// The bold heading at design x 15 and, right after it on a dark band, the name in its colour (the
// dark text colour on a light plate).
void AddBandHeading(engine::display::Group& content, double y, const std::string& heading,
                    const std::string& name, const ColorTriple& colour);

}  // namespace earlier::GameUtils
