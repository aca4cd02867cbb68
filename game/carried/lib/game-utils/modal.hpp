#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "runtime/registry.hpp"

// The framework kit's modal slot: a close that acts on the next frame, the dimming overlay, the
// panel and the page form set aside while a dialog is up.
namespace carried::framework::GameUtils {

// Closes, on the next frame, the modal open now (none: only the slot is freed) and brings the
// saved form back. A modal opened meanwhile stays open and keeps the slot and the form.
void KillModal();

// The group takes the modal slot. A modal still in it is closed at once: left on the stage out of
// the slot's reach, no close would ever take it away.
void TakeModalSlot(const std::shared_ptr<engine::display::Group>& group);

struct OverlayOptions {
    bool light = false;
    // Runs before the close on an overlay tap.
    std::function<void()> onclose;
};
// Over the content area; swallows every touch; a tap closes the modal unless lock_close is set.
std::shared_ptr<engine::display::Rect> GetOverlayBg(const OverlayOptions& opts = {});

// The three-slice panel, the content width less 70 wide whatever width is asked, anchored at its
// top centre.
std::shared_ptr<engine::display::Group> GetModalBg(double width, double height);
// Stretches the panel's middle to the new height, the bottom under it, the top centre kept.
void ResizeModalBg(engine::display::Group& panel, double height);

// Hides the inputs of the open form and sets the form aside; ShowForm brings it back, and again
// after each later close, while the page it was on lives.
void HideForm();
void ShowForm();

// A dialog form set aside while another dialog is up, with the page it was on and the keys of
// the inputs hidden with it.
struct SavedForm {
    DialogForm form;
    engine::display::Handle<engine::display::Group> page;
    std::vector<std::string> auto_hidden;
};
struct ModalState {
    std::optional<SavedForm> subForm;
};
ModalState& modalState();

}  // namespace carried::framework::GameUtils
