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

// The page-transition names under which a turn's fades are kept, so a page change cancels them.
struct SwitchFadeNames {
    const char* redShow = "switch_2_show";
    const char* redHide = "switch_2_hide";
    const char* greenShow = "switch_1_show";
    const char* greenHide = "switch_1_hide";
};

// A switch placed by its centre, its status in the field `status`: "on" shows the green icon,
// "off" the red one, and any other status a grey icon that a tap does not turn. An absent
// status is "inactive".
std::shared_ptr<engine::display::Group> GetSwitch(const std::optional<std::string>& status = {},
                                                  SwitchAction onChange = {},
                                                  SwitchFadeNames names = {});

}  // namespace GameUtils
