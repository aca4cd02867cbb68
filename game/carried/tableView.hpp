#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/transition.hpp"

// The older vertical list view: rows built from records, optional category headers that stick to
// the list's top while their rows pass beneath, a pressed look, taps, drags at half speed past
// either end, flicks that coast with friction, and a spring back into range that the screen kit
// remembers (last_table_position). One set of state serves every list: a touch on any row moves
// the list built last, and its frame work stops when that list is destroyed.
namespace carried::tableView {

namespace display = engine::display;

struct ItemOptions {
    nlohmann::json data;
    // Builds what the row shows; absent: the record as a white bold text of size 16.
    std::function<display::ObjectPtr(const nlohmann::json& record)> callback;
    // The row's normal (`default`) and pressed (`over`) images.
    std::optional<std::string> defaultImage, over;
    // A tap on the row; its answer is the touch handler's.
    display::Listener onRelease;
    double top = 20;
    double bottom = 48;
    int id = 0;
};

struct ListOptions {
    // The row records.
    nlohmann::json data = nlohmann::json::array();
    std::function<display::ObjectPtr(const nlohmann::json& record)> callback;
    std::optional<std::string> defaultImage, over;
    display::Listener onRelease;
    double top = 20;
    double bottom = 48;
    // The record field of a row's category, and the wanted order of categories (edited in place).
    std::optional<std::string> cat;
    std::vector<std::string>* order = nullptr;
    std::optional<std::string> categoryBackground;
    std::optional<display::Color> backgroundColor;
};

class Row : public display::Group {
  public:
    int id = 0;  // the record's place in the list, from 0
    nlohmann::json data;
    display::Listener onRelease;
    double top = 20, bottom = 48;
    display::Handle<> defaultImage, over;
    bool isFocus = false;
};

class List : public display::Group {
  public:
    double top = 20, bottom = 48;
    // The category headers in layout order, each with its `yInit` in its data.
    std::vector<display::Handle<display::Group>> c;
    engine::transition::TransitionHandle tween;

    // Glides the list to y over time ms (quadratic out).
    void scrollTo(double y = 0, double time = 400);
    // Moves every row down by the object's height and puts the object in front at x, y.
    void addOnTop(const display::ObjectPtr& object, double x = 0, double y = 0);
    // Stops the frame work and removes every child, the last first.
    void cleanUp();
};

// Reads the screen size and the x inset (the game width less the viewable content width).
void init();
// Builds the list, which becomes the one that touches move.
std::shared_ptr<List> newList(ListOptions options);
std::shared_ptr<Row> newListItem(const ItemOptions& options);
bool in_table(const nlohmann::json& value, const nlohmann::json& table);
// What the lower end of the range keeps free besides the list's `bottom`; none by default.
std::optional<double>& tableScrollOffset();
// Stops every frame handler and forgets the lists, as at load.
void reset();

}  // namespace carried::tableView
