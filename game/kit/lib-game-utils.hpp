#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/overlay.hpp"
#include "runtime/registry.hpp"

// The screen kit shared by every screen.
namespace GameUtils {

// Registers the kit's error box, notice banner, activity spinner and list scroller with the
// overlay (runtime/overlay.hpp), which decides when they show.
void RegisterOverlayDrawers();

struct ModalOptions {
    std::optional<std::string> title;
    bool close = true;
    // Runs when the close button or the overlay closes the modal.
    std::function<void()> onclose;
    // The panel's top in design units.
    double modal_y = 100;
    // The overlay covers the whole screen and the panel is centred on it, not on the game area.
    bool truecenter = false;
    // An overlay tap runs onclose and leaves the modal open.
    bool cancel_bg_close = false;
    // The panel and its content scroll vertically; content goes into the scroll view.
    bool scrollable = false;
    std::vector<engine::display::ObjectPtr> content;
};

// The common modal frame, on the stage, holding the slot. Children: the overlay, the panel, the
// title, the close button (unless close is false), then whatever the caller adds; a scrollable
// modal holds the overlay and a scroll view whose content holds the rest. A notice holding the
// slot is closed first; over any other modal the new one is built hidden and waits for the slot.
std::shared_ptr<engine::display::Group> InitModal(double width, double height,
                                                  ModalOptions opts = {});

struct OverlayOptions {
    bool light = false;
    std::function<void()> onclose;
    bool truefullscreen = false;
    bool cancel_bg_close = false;
    // The close a tap runs; absent: KillModal.
    std::function<void()> close;
};
// The dimming overlay: swallows every touch; a tap (unless lock_close) runs onclose and, unless
// cancel_bg_close, closes the modal.
std::shared_ptr<engine::display::Rect> GetOverlayBg(const OverlayOptions& opts = {});
// The dialog panel, placed by its top centre: one picture up to 300 high, three slices above.
// It swallows taps, and touches unless scrollable.
engine::display::ObjectPtr GetModalBg(double width, double height, bool scrollable = false);
// The notice banner's background, width by height; every touch and tap on it runs the action.
std::shared_ptr<engine::display::Group> GetNoticeBg(double width, double height,
                                                    std::function<void()> action);
// A read-only text in a modal with a close button.
std::shared_ptr<engine::display::Group> ShowDescriptionModal(const std::string& title,
                                                             const std::string& text);
// Shows (show true) or replaces the splash overlay of the loading screen, or removes it and hides
// the activity indicator (show false).
void SetSplash(bool show, const std::string& text);

// The four black bands around the game area that swallow taps and touches.
std::shared_ptr<engine::display::Group> GetScreenAprons();
// One black band of an apron, in content units.
struct ApronBand {
    double left, top, width, height;
};
// The bands in one group, each swallowing taps and touches.
std::shared_ptr<engine::display::Group> GetApronBands(const std::vector<ApronBand>& bands);

// Shows the info ribbon with the text under the top bar of the page on show, replaces one with
// another text, or removes one that shows the same text (then true).
bool ToggleInfoRibbon(const std::string& text);

}  // namespace GameUtils
