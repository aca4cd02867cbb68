#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The framework kit's sub-navigation strip: text buttons under the top bar that switch between
// the views of one screen.
namespace carried::framework::GameUtils {

struct SubnavEntry {
    nlohmann::json label;
    std::function<void()> onPress;
    // The view on show: only coloured differently, it stays tappable.
    bool active = false;
};

// One button per entry, each centred in its equal column; the strip's top left at (-2, 45).
std::shared_ptr<engine::display::Group> SetSubnav(const std::vector<SubnavEntry>& entries);

}  // namespace carried::framework::GameUtils
