/*
 * Keeps at most one modal in globalRegistry.modal and one page form in modalState().subForm. A
 * dialog builds its group from the overlay and the panel, then hands it to TakeModalSlot, which
 * raises modal_mode. KillModal goes through a zero-delay timer to closeAsked, which frees the slot
 * and calls ShowForm. HideForm moves the registry's form into subForm, where it stays until
 * another HideForm replaces it or a ShowForm finds its page gone.
 */
#include "carried/lib/game-utils/modal.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/timer.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kPanelMargin = 70;

bool swallow(const display::TouchEvent&) {
    return true;
}

// Closes the modal asked for; a newer modal in the slot is left as it is.
void closeAsked(const display::Handle<display::Group>& asked) {
    // An empty slot also takes the full close below, so the saved form returns even when the asked
    // modal is already gone. With a different modal open, the early return skips ShowForm and the
    // form stays aside.
    auto open = globalRegistry.modal.lock();
    if (open && open != asked.lock()) {
        killGroup(asked.lock());
        return;
    }
    ::GameUtils::KillModal();
    ShowForm();
}

std::shared_ptr<display::Image> sliceAt(display::Group& panel, const char* path, double top) {
    auto image = display::newImage(&panel, path);
    image->setAnchor(0.5, 0);
    image->setPosition(0, top);
    return image;
}

}  // namespace

void KillModal() {
    // The handle is taken at the call, not in the callback, so closeAsked can tell this modal from
    // one opened before the timer fires.
    display::Handle<display::Group> asked = globalRegistry.modal;
    engine::timer::performWithDelay(
        0, [asked](const engine::timer::TimerEvent&) { closeAsked(asked); });
}

void TakeModalSlot(const std::shared_ptr<display::Group>& group) {
    auto old = globalRegistry.modal.lock();
    if (old && old != group) {
        killGroup(old);
    }
    globalRegistry.modal = group;
    globalRegistry.modal_mode = true;
}

std::shared_ptr<display::Rect> GetOverlayBg(const OverlayOptions& opts) {
    auto overlay = ::GameUtils::GetOverlayBg(
        {.light = opts.light, .onclose = opts.onclose, .close = [] { KillModal(); }});
    const auto& stage = display::stage();
    overlay->setSize(stage.contentWidth(), stage.contentHeight());
    overlay->setPosition(stage.contentWidth() / 2, stage.contentHeight() / 2);
    return overlay;
}

// ResizeModalBg finds the slices by child index, so they must go in as top, middle, bottom. The
// height is in the panel's own units, before the scale: at a game width of 320 and a top slice 500
// wide the scale is 250 / 500 = 0.5, and a middle of 200 shows 100 high.
std::shared_ptr<display::Group> GetModalBg(double, double height) {
    auto panel = display::newGroup();
    auto top = sliceAt(*panel, "images/menu_pages/menu_popup_top.png", 0);
    auto middle = sliceAt(*panel, "images/menu_pages/menu_popup_mid.png", top->height());
    sliceAt(*panel, "images/menu_pages/menu_popup_bot.png", 0);
    ResizeModalBg(*panel, height);
    if (top->width() > 0) {
        double scale = (gameWidth() - kPanelMargin) / top->width();
        panel->setScale(scale, scale);
    }
    panel->addEventListener("tap", swallow);
    panel->addEventListener("touch", swallow);
    return panel;
}

void ResizeModalBg(display::Group& panel, double height) {
    auto top = panel.child(0), middle = panel.child(1), bottom = panel.child(2);
    if (!top || !middle || !bottom) {
        throw std::invalid_argument("ResizeModalBg needs a panel of GetModalBg");
    }
    auto image = std::dynamic_pointer_cast<display::Image>(middle);
    if (image && image->height() > 0) {
        image->setYScale(std::max(height, 0.0) / image->height());
    }
    bottom->setY(top->contentHeight() + middle->contentHeight());
}

ModalState& modalState() {
    static ModalState state;
    return state;
}

void HideForm() {
    auto& form = globalRegistry.form;
    if (!form) {
        return;
    }
    SavedForm saved{*form, globalRegistry.current_page, {}};
    for (const auto& [key, input] : form->inputs) {
        if (auto field = input.lock()) {
            field->setVisible(false);
            saved.auto_hidden.push_back(key);
        }
    }
    modalState().subForm = std::move(saved);
    form.reset();
}

void ShowForm() {
    auto& saved = modalState().subForm;
    // The form of a page gone since would hand its dead fields to the next submit.
    if (!saved || !saved->page.alive()) {
        saved.reset();
        return;
    }
    globalRegistry.form = saved->form;
    // The exchange empties the key list, so a later close registers the form again but leaves the
    // visibility of its inputs alone.
    for (const std::string& key : std::exchange(saved->auto_hidden, {})) {
        auto it = saved->form.inputs.find(key);
        if (auto field = it != saved->form.inputs.end() ? it->second.lock() : nullptr) {
            field->setVisible(true);
        }
    }
}

}  // namespace carried::framework::GameUtils
