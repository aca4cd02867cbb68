#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"
#include "kit/switch.hpp"

// The framework kit's on/off switch: the live switch, its fades kept under the kit's own names.
namespace carried::framework::GameUtils {

std::shared_ptr<engine::display::Group> GetSwitch(const std::optional<std::string>& status = {},
                                                  ::GameUtils::SwitchAction onChange = {});

}  // namespace carried::framework::GameUtils
