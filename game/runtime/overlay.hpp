#pragma once

#include "engine/display.hpp"
#include "engine/text_input.hpp"
#include "runtime/registry.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The overlay: what lies over the page on show and the state behind it. This module decides
// what shows, waits or closes; the screen kit draws the pieces through the drawers it registers.
namespace GameUtils {

// What the kit draws for the overlay. Each builder puts its piece on the stage and returns it.
struct OverlayDrawers {
    // The error box; its params carry their defaults.
    std::function<std::shared_ptr<engine::display::Group>(const std::string& message,
                                                          const NoticeParams& params)>
        errorBox;
    // The notice banner that slides in, fades out and closes itself (KillModal while it holds
    // the slot); its params carry their defaults.
    std::function<std::shared_ptr<engine::display::Group>(const std::string& message,
                                                          const NoticeParams& params)>
        notice;
    // The activity indicator's dimming and spinner.
    std::function<std::shared_ptr<engine::display::Group>()> indicator;
    // Moves the list view a list group holds first to the position at once; false when the
    // group holds none.
    std::function<bool(const std::shared_ptr<engine::display::Group>& listGroup, double position)>
        scrollList;
    // The notice's column width when its params give none: the kit's layout, not the overlay's.
    std::function<double()> noticeWidth;
};
// Replaces the drawers: at start-up and after the game's reset.
void SetOverlayDrawers(OverlayDrawers drawers);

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

// A modal just built on the common frame takes the free slot with its overlay unlocked; while
// the slot is busy it is hidden and waits for the slot.
void AdmitModal(const std::shared_ptr<engine::display::Group>& modal);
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

// The stage's order, back to front: the page, the group above the pages, the modal slot, the
// indicator. KeepAbovePages names that group and raises them; RaiseOverlays raises them again
// once a page or another piece came up in front of them.
void KeepAbovePages(const std::shared_ptr<engine::display::Group>& group);
void RaiseOverlays();

// The activity indicator. True schedules it (it comes up 1 ms later, above what the asking event
// made); a second show while one is up or pending changes nothing. False hides it and cancels a
// pending show. Returns true.
bool ToggleActivityIndicator(bool on = false);
// True while the indicator is up; a pending show is not up.
bool ActivityIndicatorStatus();

// List scroll memory. A lock arms a one-shot restore; the next check on a list group just built
// (whose first child is the list view) moves that list at once to where the list last scrolled
// came to rest. The arena keeps a memory of its own.
void LockTableScroll();
void CheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup);
// At a page change with no restore armed, the general position is another page's: it is
// forgotten, so the page coming up starts at the top and a rebuild of it restores its own.
void ForgetUnarmedTableScroll();
void ArenaLockTableScroll();
void ArenaCheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup);

// The dialog form of globalRegistry. NewDialogForm replaces it with an empty one; the readers
// answer nothing when there is no form, no such key or the input is gone.
DialogForm& NewDialogForm();
std::shared_ptr<engine::native::TextInput> FormInput(const std::string& key);
// The text of the input or text line under key.
std::optional<std::string> FormText(const std::string& key);
// Writes into the text line (or input) under key; false when there is none.
bool SetFormText(const std::string& key, const std::string& text);
// A refusal into the form's line under key; once the dialog holding the line is gone, the error
// box shows it (an empty text shows nothing there).
void ShowFormError(const std::string& key, const std::string& text);

// A request sent from the form's submit holds the form until its reply is handled (the hold is
// dropped); a dialog's submit does nothing while its form is held, so a double tap sends one
// request. Requests sent outside the submit (a quiet fetch, another action) never hold it.
struct FormHold {
    explicit FormHold(std::shared_ptr<int> counter);
    ~FormHold();
    FormHold(const FormHold&) = delete;
    FormHold& operator=(const FormHold&) = delete;

  private:
    std::shared_ptr<int> counter_;
};
// Nothing when there is no form or its submit is not running.
std::unique_ptr<FormHold> HoldForm();
bool FormHeld();

// The form's submit running for as long as this lives. held(): an earlier request of the submit
// is still under way, and this submit must do nothing.
class FormSubmit {
  public:
    FormSubmit();
    ~FormSubmit();
    FormSubmit(const FormSubmit&) = delete;
    FormSubmit& operator=(const FormSubmit&) = delete;
    bool held() const { return held_; }

  private:
    std::shared_ptr<int> form_;  // the form's pending count, which tells the form apart
    bool outer_ = false;
    bool held_ = false;
};

}  // namespace GameUtils
