#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/registry.hpp"

// The zoo game's kit (its table GameUtils), one namespace for all its operations: the one-at-a-
// time modal on the live slot (globalRegistry.modal, modal_mode), its overlay, box and frame, the
// error and notice bars deferred through the live notice queue, and the activity indicator.
namespace carried::trinkle_utils::GameUtils {

// Destroys the open modal and frees the slot; with none open it only clears modal_mode.
void KillModal();

// The usable screen, black at 130 (light) or 200 of 255; swallows every touch; a tap closes the
// modal unless lock_close is set.
std::shared_ptr<engine::display::Rect> GetOverlayBg(bool light = false);
// The box, anchored at its top centre; swallows taps and touches.
std::shared_ptr<engine::display::Rect> GetModalBg(double width, double height);

struct ModalOptions {
    std::string title;
    bool close = true;
    // Absent: 14, 13 past 20 bytes, 11 past 25.
    std::optional<double> title_size;
    // Runs on the close button before the close.
    std::function<void()> onClose;
};
// Overlay, box (top 100 below the screen's top), title, then the close button; holds the slot.
// A modal open before it is closed first.
std::shared_ptr<engine::display::Group> InitModal(double width, double height,
                                                  const ModalOptions& options);

// Shown: true. While a modal is open the bar waits in the queue and the answer is false. Params:
// height (least height, 80 when absent), title; notices also fading and onClose.
bool ShowError(const std::string& message, NoticeParams params = {});
bool ShowNotice(const std::string& message, NoticeParams params = {});
// The replay of the one-second tick is the live one: each entry of this kit shows again through
// its own builder, the oldest once the slot is free, one per modal.
using ::GameUtils::ShowPendingNotices;

// True: the dimmed indicator with its pulsing icon; false or null: none. Both answer true; any
// other value does nothing and answers nothing. A show while one is up replaces it.
std::optional<bool> ToggleActivityIndicator(const nlohmann::json& show = nullptr);

}  // namespace carried::trinkle_utils::GameUtils
