#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/registry.hpp"

// The screen kit shared by every screen.
namespace GameUtils {

// The modal slot. One modal at a time: an error box, a notice or a dialog on the common modal
// frame. Each lies on the stage and takes the slot (globalRegistry.modal, modal_mode); an error or
// notice raised while the slot is busy waits in globalRegistry.pendingNotices, a modal on the
// common frame in globalRegistry.waitingModals.

// The error box. Shown: true; queued: false; an absent (null) message: nothing. Options:
// title, height (its least height, default 120).
std::optional<bool> ShowError(const nlohmann::json& message, NoticeParams params = {});
// The notice that drops from the top and fades out. Same results. Options: title, width (default
// the game width minus 40), delay (default 1400), display_group, onClose.
std::optional<bool> ShowNotice(const nlohmann::json& message, NoticeParams params = {});
// Appends the entry, unless its params carry a pending_id at which the queue holds an entry (it
// is the entry being replayed, still in its place).
void _queueNotice(PendingNotice entry);
// The per-second replay: once the slot is free, shows the oldest waiting entry and drops it from
// the queue when it came up, so the entries show one at a time, in the order raised.
void ShowPendingNotices();

// Closes the open modal; the oldest modal waiting for the slot then takes it, else it is free.
void KillModal();
// Closes the open modal and every one waiting for the slot (a page change).
void KillAllModals();
// True while the slot holds a notice or an error box that came up with the page change before it
// (an action's message on the page the action opened).
bool PageResultOnShow();
// The form a dialog's builder fills: the one waiting with the dialog while it waits for the
// slot, else the registry's.
std::optional<DialogForm>& FormOfModal(const std::shared_ptr<engine::display::Group>& modal);

// List scroll memory. A lock arms a one-shot restore; the next check on a list group just built
// (whose first child is the list view) moves that list at once to where the list last scrolled
// came to rest. The arena keeps a memory of its own.
void LockTableScroll();
void CheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup);
void ArenaLockTableScroll();
void ArenaCheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup);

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

// The activity indicator. True schedules it (it comes up 1 ms later, above what the asking event
// made); a second show while one is up or pending changes nothing. False hides it and cancels a
// pending show. Returns true.
bool ToggleActivityIndicator(bool on = false);
// True while the indicator is up; a pending show is not up.
bool ActivityIndicatorStatus();
// Shows the info ribbon with the text under the top bar of the page on show, replaces one with
// another text, or removes one that shows the same text (then true).
bool ToggleInfoRibbon(const std::string& text);

}  // namespace GameUtils
