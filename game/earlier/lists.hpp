#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config-trinkle.hpp"
#include "earlier/pages.hpp"
#include "engine/display.hpp"

// What the earlier list screens share: the box of 35-unit rows with every second row outlined,
// the heading with its name on a dark band, the detail zone at a row's right end, and the frame
// of a list page with its veil and strip.
namespace earlier::GameUtils {

inline constexpr double kBoxRowHeight = 35;

// The dark box behind `rows` rows from y; returns its height.
double AddRowBox(engine::display::Group& content, double y, std::size_t rows);

// One row of the box at y, outlined when asked; every tap on it ends with it, running tap first.
std::shared_ptr<engine::display::Group> BoxRow(engine::display::Group& content, double y,
                                               bool outlined, engine::display::Listener tap);

// A row listener that runs the action for a tap in the row's right 45 units only.
engine::display::Listener DetailZoneTap(std::function<void()> action);

// The bold heading at design x 15 and, right after it on a dark band, the name in its colour.
void AddBandHeading(engine::display::Group& content, double y, const std::string& heading,
                    const std::string& name, const ColorTriple& colour);

struct ListPageOptions {
    double bottom = 120;                // room left after the end of the list
    engine::display::ObjectPtr veil;    // the empty state, behind the list
    engine::display::ObjectPtr subnav;  // in front of the top bar
};
// The background, the veil, the content as the one row of a list view, the top bar and the strip;
// the content is the page's scroll group.
GamePages::PageGroup FrameListPage(const std::shared_ptr<engine::display::Group>& content,
                                   const ListPageOptions& options = {});

}  // namespace earlier::GameUtils
