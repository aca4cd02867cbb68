/*
 * Decides which error box, notice or dialog holds the single modal slot, and keeps the form,
 * scroll and activity indicator state around it, all in globalRegistry. Whatever finds the slot
 * taken waits: errors and notices in a queue that ShowPendingNotices replays, dialogs in a list
 * that KillModal admits from. Drawing is left to the registered drawers, so SetOverlayDrawers has
 * to run before anything is shown. The form functions work on the current dialog's form, where
 * FormSubmit and FormHold together keep a second submit from running while a request is under way.
 */
#include "runtime/overlay.hpp"

#include "engine/layout.hpp"
#include "engine/timer.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

#include <utility>

namespace GameUtils {
namespace {

using GroupPtr = std::shared_ptr<engine::display::Group>;

constexpr double kErrorBoxHeight = 120;
constexpr double kNoticeDelayMs = 1400;
constexpr const char* kIndicatorTimer = "activity_toggle1";

OverlayDrawers& drawers() {
    static OverlayDrawers registered;
    return registered;
}

// The overlay's pieces are removed here, not through the general helpers, which sit above it.
void removeGroup(const GroupPtr& group) {
    if (group) {
        group->removeSelf();
    }
}

// The group must not be null. Whether the page had just changed is copied now, because
// PageResultOnShow asks about the moment the modal came up, not the moment of the question.
void takeSlot(const GroupPtr& group, ModalKind kind) {
    engine::layout::mark(*group, engine::layout::Role::Modal);
    globalRegistry.modal = group;
    globalRegistry.modal_mode = true;
    globalRegistry.modal_kind = kind;
    globalRegistry.modal_with_page = globalRegistry.page_just_changed;
}

// A modal built on the frame takes the slot with its overlay unlocked.
void openFrame(const GroupPtr& group) {
    globalRegistry.lock_close = false;
    takeSlot(group, ModalKind::dialog);
}

// A modal that died with its page no longer keeps the slot.
bool slotBusy() {
    return globalRegistry.modal_mode && globalRegistry.modal.alive();
}

// The oldest waiting modal still alive takes the free slot and shows, with its form.
void admitWaiting() {
    auto& waiting = globalRegistry.waitingModals;
    // Waiting modals that died are dropped on the way; the first live one makes slotBusy true
    // through openFrame, which ends the loop.
    while (!slotBusy() && !waiting.empty()) {
        WaitingModal next = std::move(waiting.front());
        waiting.erase(waiting.begin());
        auto group = next.group.lock();
        if (!group) {
            continue;
        }
        // The registry's form is replaced only if this dialog had one filled while it waited.
        if (next.form) {
            globalRegistry.form = std::move(next.form);
        }
        group->setVisible(true);
        group->toFront();
        openFrame(group);
    }
}

std::shared_ptr<engine::display::Text> formLabel(const std::string& key) {
    if (!globalRegistry.form) {
        return nullptr;
    }
    auto found = globalRegistry.form->labels.find(key);
    return found == globalRegistry.form->labels.end() ? nullptr : found->second.lock();
}

}  // namespace

void SetOverlayDrawers(OverlayDrawers registered) {
    drawers() = std::move(registered);
}

std::optional<bool> ShowError(const nlohmann::json& message, NoticeParams params) {
    if (message.is_null()) {
        return std::nullopt;
    }
    // The default goes in before the queue check, so a queued entry already carries it when
    // replayed.
    params.height = params.height.value_or(kErrorBoxHeight);
    if (globalRegistry.modal_mode) {
        _queueNotice({"ShowError", textForm(message), std::move(params)});
        return false;
    }
    takeSlot(drawers().errorBox(textForm(message), params), ModalKind::error_box);
    return true;
}

std::optional<bool> ShowNotice(const nlohmann::json& message, NoticeParams params) {
    if (message.is_null()) {
        return std::nullopt;
    }
    params.width = params.width.value_or(drawers().noticeWidth());
    params.delay = params.delay.value_or(kNoticeDelayMs);
    if (globalRegistry.modal_mode) {
        // The caller made it on the stage; it must not show until its notice does.
        if (auto extra = params.display_group.lock()) {
            extra->setVisible(false);
        }
        _queueNotice({"ShowNotice", textForm(message), std::move(params)});
        return false;
    }
    takeSlot(drawers().notice(textForm(message), params), ModalKind::notice);
    return true;
}

void _queueNotice(PendingNotice entry) {
    auto& queue = globalRegistry.pendingNotices;
    // This refers into entry, so it may be read only before entry is moved into the queue.
    const auto& id = entry.params.pending_id;
    // Positions count from 1: with two entries queued, an id of 1 or 2 adds nothing, while 0, 3 or
    // no id appends.
    if (id && *id >= 1 && *id <= queue.size()) {
        return;
    }
    queue.push_back(std::move(entry));
}

void ShowPendingNotices() {
    auto& queue = globalRegistry.pendingNotices;
    if (queue.empty() || globalRegistry.modal_mode) {
        return;
    }
    // Works on a copy while the original keeps its place at the front; the id of 1 names that
    // place, so a show that finds the slot taken does not queue the entry twice.
    PendingNotice entry = queue.front();
    entry.params.pending_id = 1;
    // An entry's own show function comes first; without one, any operation other than "ShowNotice"
    // is shown as an error.
    auto shown = entry.show                        ? entry.show(entry)
                 : entry.operation == "ShowNotice" ? ShowNotice(entry.message, entry.params)
                                                   : ShowError(entry.message, entry.params);
    // An entry that did not come up stays at the front for the next replay. The queue is checked
    // again because showing may have emptied it.
    if (shown.value_or(false) && !queue.empty()) {
        queue.erase(queue.begin());
    }
}

void AdmitModal(const GroupPtr& modal) {
    // Closing a dialog under the player would lose what they typed: the new modal waits.
    if (slotBusy()) {
        modal->setVisible(false);
        // Waits with no form yet; the dialog's builder fills this one through FormOfModal.
        globalRegistry.waitingModals.push_back({modal, std::nullopt});
    } else {
        openFrame(modal);
    }
}

void KillModal() {
    // The local pointer still reaches the group after the slot is cleared. Admission comes last,
    // since it needs the slot free.
    auto open = globalRegistry.modal.lock();
    globalRegistry.modal.reset();
    globalRegistry.modal_mode = false;
    globalRegistry.modal_kind = ModalKind::none;
    removeGroup(open);
    admitWaiting();
}

void KillAllModals() {
    // The list is emptied first; otherwise KillModal would bring up the next waiting dialog.
    for (const WaitingModal& waiting : std::exchange(globalRegistry.waitingModals, {})) {
        removeGroup(waiting.group.lock());
    }
    KillModal();
}

bool PageResultOnShow() {
    auto kind = globalRegistry.modal_kind;
    return slotBusy() && globalRegistry.modal_with_page &&
           (kind == ModalKind::notice || kind == ModalKind::error_box);
}

// The reference may point into the waiting list, so it must not be kept across a call that adds or
// removes a waiting modal.
std::optional<DialogForm>& FormOfModal(const GroupPtr& modal) {
    for (WaitingModal& waiting : globalRegistry.waitingModals) {
        if (waiting.group.lock() == modal) {
            return waiting.form;
        }
    }
    return globalRegistry.form;
}

bool ToggleActivityIndicator(bool on) {
    auto& timers = globalRegistry.page_timers;
    if (on) {
        if (!ActivityIndicatorStatus() && !engine::timer::isPending(timers.get(kIndicatorTimer))) {
            timers.set(kIndicatorTimer,
                       engine::timer::performWithDelay(1, [](const engine::timer::TimerEvent&) {
                           globalRegistry.activity_indicator = drawers().indicator();
                       }));
        }
        return true;
    }
    // Without this, a show asked for just before would still bring the indicator up after it was
    // hidden.
    engine::timer::cancel(timers.get(kIndicatorTimer));
    removeGroup(globalRegistry.activity_indicator.lock());
    globalRegistry.activity_indicator.reset();
    return true;
}

bool ActivityIndicatorStatus() {
    return globalRegistry.activity_indicator.alive();
}

void LockTableScroll() {
    if (globalRegistry.last_table_position) {
        globalRegistry.scrollTo = true;
    }
}

void CheckDoScroll(const GroupPtr& listGroup) {
    // The restore is disarmed only when scrollList reports success, so a group without a list view
    // leaves it armed for the next one.
    if (globalRegistry.last_table_position && globalRegistry.scrollTo &&
        drawers().scrollList(listGroup, *globalRegistry.last_table_position)) {
        globalRegistry.scrollTo = false;
    }
}

void ArenaLockTableScroll() {
    const auto& general = globalRegistry.last_table_position;
    auto& arena = globalRegistry.arena_last_table_position;
    // A general position of 0 never replaces a remembered arena position.
    if (!arena || (general && *general != *arena && *general != 0)) {
        arena = general;
    }
    if (arena) {
        globalRegistry.arena_scrollTo = true;
    }
}

void ArenaCheckDoScroll(const GroupPtr& listGroup) {
    if (globalRegistry.arena_last_table_position && globalRegistry.arena_scrollTo &&
        drawers().scrollList(listGroup, *globalRegistry.arena_last_table_position)) {
        globalRegistry.arena_scrollTo = false;
    }
}

DialogForm& NewDialogForm() {
    return globalRegistry.form.emplace();
}

std::shared_ptr<engine::native::TextInput> FormInput(const std::string& key) {
    if (!globalRegistry.form) {
        return nullptr;
    }
    auto found = globalRegistry.form->inputs.find(key);
    if (found == globalRegistry.form->inputs.end()) {
        return nullptr;
    }
    auto input = found->second.lock();
    // An input object can outlast its usefulness: one that still locks but is no longer alive
    // counts as missing.
    return input && input->alive() ? input : nullptr;
}

std::optional<std::string> FormText(const std::string& key) {
    if (auto input = FormInput(key)) {
        return input->text();
    }
    if (auto label = formLabel(key)) {
        return label->text();
    }
    return std::nullopt;
}

// The text line is tried before the input, the reverse of FormText.
bool SetFormText(const std::string& key, const std::string& text) {
    if (auto label = formLabel(key)) {
        label->setText(text);
        return true;
    }
    if (auto input = FormInput(key)) {
        input->setText(text);
        return true;
    }
    return false;
}

void ShowFormError(const std::string& key, const std::string& text) {
    if (!SetFormText(key, text) && !text.empty()) {
        ShowError(text);
    }
}

// Shares ownership of the counter, so the count can still be lowered after the form itself was
// replaced. The pointer must not be null.
FormHold::FormHold(std::shared_ptr<int> counter) : counter_(std::move(counter)) {
    ++*counter_;
}

FormHold::~FormHold() {
    --*counter_;
}

// The caller keeps the result until the reply is handled; destroying it earlier frees the form for
// another submit.
std::unique_ptr<FormHold> HoldForm() {
    if (!globalRegistry.form || !globalRegistry.form->submitting) {
        return nullptr;
    }
    return std::make_unique<FormHold>(globalRegistry.form->pending);
}

bool FormHeld() {
    return globalRegistry.form && *globalRegistry.form->pending > 0;
}

// When the form is already held, form_ stays null and the destructor changes nothing. Otherwise
// the previous submitting flag is saved, so a submit nested in another puts back true and only the
// outermost puts back false.
FormSubmit::FormSubmit() : held_(FormHeld()) {
    if (globalRegistry.form && !held_) {
        form_ = globalRegistry.form->pending;
        outer_ = std::exchange(globalRegistry.form->submitting, true);
    }
}

FormSubmit::~FormSubmit() {
    // A form that took this one's place meanwhile (the submit opened another dialog) stays free.
    if (form_ && globalRegistry.form && globalRegistry.form->pending == form_) {
        globalRegistry.form->submitting = outer_;
    }
}

}  // namespace GameUtils
