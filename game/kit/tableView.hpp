#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.hpp"
#include "engine/transition.hpp"

// The scrolling list of the screens. A finger drags the list; on release it coasts with a speed
// that decays every frame, and a list let go past either end springs back. Every coasting frame
// saves the position in the display registry (last_table_position) so that a rebuilt screen can
// come back to it. One set of drag state serves the app: a touch on any row moves the list built
// last.
namespace tableView {

// One row's record: display objects (its cells) keyed by column, in column order.
using RowRecord = std::vector<std::pair<std::string, engine::display::ObjectPtr>>;

struct ListViewOptions {
    std::vector<RowRecord> data;
    // Builds what a row shows.
    std::function<engine::display::ObjectPtr(const RowRecord&)> callback;
    // Runs for a tap on a row (the event's target is the row); its result is the handler's.
    engine::display::Listener onRelease;
    double top = 20;     // the position at rest at the start
    double bottom = 48;  // the room left after the end at rest at the end
    bool horizontal_scroll = false;
};

class Row : public engine::display::Group {
  public:
    int id = 0;  // the record's place in the list, from 1
    RowRecord record;
    engine::display::Listener onRelease;
};

class List : public engine::display::Group {
  public:
    double top = 20;
    double bottom = 48;
    bool horizontal_scroll = false;
    // The running spring or scroll tween.
    engine::transition::TransitionHandle tween;

    // Stops coasting and moves the list to position over time ms (quadratic out); 0 is at once.
    void scrollTo(double position = 0, double time = 400);
};

using RowMaker = std::function<engine::display::ObjectPtr(std::size_t)>;
// A column of count rows, height apart from the group's top, for a long list: the rows within
// a few screens of the view are made at once, the others by make(i) as a list comes near them.
// Row i goes at (0, i * height) of the group, drawn after the rows above it.
std::shared_ptr<engine::display::Group> lazyRows(std::size_t count, double height, RowMaker make);

// Reads the usable screen size and the row offset; again after a rotation.
void init();
// The list of one row per record, on the stage; it becomes the list that touches move.
std::shared_ptr<List> newList(ListViewOptions options);
// Forgets the drag state and stops all frame work, as at start-up.
void reset();

}  // namespace tableView
