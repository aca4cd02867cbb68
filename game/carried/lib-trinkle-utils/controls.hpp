#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/general-utils.hpp"

// The zoo game's kit: its plain text button, the sub-navigation strip and the step slider.
namespace carried::trinkle_utils::GameUtils {

// A width by height rectangle with a 1-unit stroke and the label centred, bold, size 12, in the
// colours of `color`: none, "inactive", "bad", "important" (as "bad") or "cool"; any other name
// sets no colours. It has no listener of its own.
std::shared_ptr<engine::display::Group> GetButton(const std::string& label, double width,
                                                  double height, const std::string& color = {});
// The kit's buttons act on single taps only: the second tap of a double tap does nothing.
// The action hears the tap.
void OnSingleTap(engine::display::Object& button, TapAction action);

struct SubnavEntry {
    std::string label;
    std::function<void()> onPress;
    bool active = false;
};
// A gradient strip of equal cells, the active one grey and still tappable; anchored at its bottom
// left, 40 above the bottom of the screen. It swallows every tap and touch.
std::shared_ptr<engine::display::Group> SetSubnav(const std::vector<SubnavEntry>& entries);

// A bar of the width centred on the group's origin, 30 below it, a tab and a touch area over
// the bar. A touch strictly between the bar's ends chooses step ceil(fraction x steps): the tab
// moves there, the group's `value` becomes the step and onChange runs with it. lock_close is set
// while a finger is on it. `first` is not read.
std::shared_ptr<engine::display::Group> GetSliderGroup(double width, double first, int steps,
                                                       std::optional<int> initial = {},
                                                       std::function<void(int)> onChange = {});

}  // namespace carried::trinkle_utils::GameUtils
