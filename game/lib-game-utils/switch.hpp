#pragma once

#include "engine/display.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The kit's on/off switch.
namespace GameUtils {

// Runs after every tap with the switch's status as it now is.
using SwitchAction = std::function<void(const std::string& status)>;

// A switch placed by its centre, its status in the field `status`: "on" shows the green icon,
// "off" the red one, and any other status a grey icon that a tap does not turn. An absent
// status is "inactive".
std::shared_ptr<engine::display::Group> GetSwitch(const std::optional<std::string>& status = {},
                                                  SwitchAction onChange = {});

}  // namespace GameUtils
