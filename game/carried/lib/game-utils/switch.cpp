/*
 * Forwards to the global ::GameUtils::GetSwitch, passing the status and the change callback
 * through as given and adding just the four names this kit uses for the show and hide fades.
 */
#include "carried/lib/game-utils/switch.hpp"

namespace carried::framework::GameUtils {

std::shared_ptr<engine::display::Group> GetSwitch(const std::optional<std::string>& status,
                                                  ::GameUtils::SwitchAction onChange) {
    return ::GameUtils::GetSwitch(status, std::move(onChange),
                                  {.redShow = "switch_on_show",
                                   .redHide = "switch_off_hide",
                                   .greenShow = "switch_off_show",
                                   .greenHide = "switch_on_hide"});
}

}  // namespace carried::framework::GameUtils
