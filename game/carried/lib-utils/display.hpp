#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/events.hpp"
#include "kit/tableView.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

// The older global utilities' images, groups, lists, progress bars and sound.
namespace carried::lib_utils {

using ::killGroup;

struct DisplayState {
    // Objects killed together by killLayerObjects, by layer name.
    std::map<std::string, std::vector<engine::display::Handle<>>> layers;
    // Closed by a progress bar whose completion action is "close_menu".
    engine::display::Handle<engine::display::Group> contextMenu;
};
DisplayState& displayState();

// The fitting factor: the target over the unscaled size, floored to hundredths, multiplied into
// the present scale in both directions, so the object never ends larger than the target.
std::shared_ptr<engine::display::Object> scaleWidthTo(
    const std::shared_ptr<engine::display::Object>& object, double width);
std::shared_ptr<engine::display::Object> scaleHeightTo(
    const std::shared_ptr<engine::display::Object>& object, double height);

std::shared_ptr<engine::display::Image> closeButton(double size);
// The currency's icon fitted to the height. Currency names are letters, digits, "_" and "-".
std::shared_ptr<engine::display::Image> resourceIcon(const std::string& currency, double height);

// The documents folder's picture that the address names (its first "/name?jpg", else
// "/name?png"), framed when a style is given. An address without one, or whose name would hold
// a folder, is refused.
engine::display::ObjectPtr getLocalImage(const std::string& address,
                                         const std::optional<std::string>& style = {});
// A new group of the image under an outline of its scaled size: 4 wide light for "white", else 1
// wide black.
std::shared_ptr<engine::display::Group> frameImage(
    const std::shared_ptr<engine::display::Image>& image, const std::string& style);
// The content record's sprite of that name, a plain image for a one-pixel frame, else a sprite
// playing its one sequence; marked with the entry's `id` and the `name`. A name without an entry
// and a sheet outside the sprite folder are refused.
engine::display::ObjectPtr getSprite(const std::string& name);

struct Point {
    double x = 0, y = 0;
};
double getDistance(Point a, Point b);

// Destroys every child, last first. Returns true.
bool destroyDisplayGroup(engine::display::Group* group);
// Removes every object of the registry's layer from the display and from the layer.
void killLayerObjects(const std::string& layer);

struct TableListOptions {
    std::optional<double> top, bottom;
    double padding = 6;
    // The separator image's width.
    std::optional<double> width;
    // Column widths by column position, in place of the measured ones.
    std::optional<std::vector<double>> fixed_widths;
    bool line_breaks = false;
    std::string line_type;  // "dashed", "dotted", else solid
    engine::display::Listener onRelease;
};
// Cells placed by their position in the row; without rows there is no list (null).
std::shared_ptr<engine::display::Group> tableList(
    const std::optional<std::vector<tableView::RowRecord>>& rows,
    const TableListOptions& options = {});

struct ProgressBarRecord {
    std::string name = "pb_name";
    engine::display::Handle<engine::display::Rect> displayObject;
    engine::display::Handle<engine::display::Text> timeObject;
    bool show_time = false;
    double height = 0, width = 0, x = 2, outer_x = 0;
    double total = 0, complete = 0;
    std::string completion_action;
    bool loop_on_complete = false;
    std::int64_t init_time = 0;
    // The one-second tick reaches the bar through this.
    engine::events::Dispatcher events;
    int listener = 0;
};

class ProgressBar : public engine::display::Group {
  public:
    std::shared_ptr<ProgressBarRecord> record;
    // `complete`, when given, becomes the new base; the count restarts from now in any case.
    void setParams(const nlohmann::json& params);
};

struct ProgressBarOptions {
    std::optional<std::string> label;
    bool show_time = false;
    std::string completion_action;
    bool loop_on_complete = false;
    bool no_timer = false;
};
// A bar that fills once a second from complete towards total seconds, on the one-second tick.
std::shared_ptr<ProgressBar> progressBar(double width, double height, double total, double complete,
                                         const ProgressBarOptions& options = {});
// One tick: true when the bar finished on it.
bool progressBarTimer(ProgressBarRecord& record);
// "close_menu" closes the registry's context menu.
void progressBarCompletion(const ProgressBarRecord& record);

struct StaticBarOptions {
    std::optional<ColorTriple> color, fillColor;
};
// An outline width x height with a fill floor(width x value / max) wide, not capped; a max of 0
// fills nothing.
std::shared_ptr<engine::display::Group> getProgressBar(double width, double height,
                                                       const nlohmann::json& value,
                                                       const nlohmann::json& max,
                                                       const StaticBarOptions& options = {});

// The channel (0 when none was free), or nothing while the player's record has sound off. Loops
// are repeats after the first play.
std::optional<int> playSound(const std::string& file, double volume = 1, int loops = 0);

}  // namespace carried::lib_utils
