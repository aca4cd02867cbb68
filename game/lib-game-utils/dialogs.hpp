#pragma once

#include "lib/general-utils.hpp"

#include <memory>
#include <string>

#include "engine/display.hpp"

// The task dialogs: modals on the common frame in which the player confirms an action or types
// its input. None sends a request itself.
namespace GameUtils {

struct ConfirmationOptions {
    // False: no close button; the player leaves by the button or an overlay tap.
    bool close = true;
};

// A prompt with the caller's title and text and one button of the caller's label; a single tap
// on it runs the confirm action with the tap event. The dialog never closes itself: the action
// closes it or changes the page. It lies on the stage and holds the modal slot.
std::shared_ptr<engine::display::Group> ShowConfirmationModal(const std::string& title,
                                                              const std::string& text,
                                                              const std::string& label,
                                                              TapAction confirm,
                                                              ConfirmationOptions options = {});

}  // namespace GameUtils
