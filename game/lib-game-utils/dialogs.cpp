/*
 * Builds the confirmation modal and gives keyed access to the inputs and text lines of the single
 * dialog form in globalRegistry. Form entries are locked afresh on each access, so a widget that
 * has gone reads as missing. Requests in flight are counted on a counter that the form shares with
 * its holds: HoldForm raises it, destroying the hold lowers it, and FormHeld tests it. The modal
 * itself does not touch the form.
 */
#include "lib-game-utils/dialogs.hpp"

#include "config-trinkle.hpp"
#include "lib-game-utils.hpp"
#include "lib-game-utils/buttons.hpp"
#include "lib/util.hpp"

#include <utility>

namespace GameUtils {
namespace {

namespace display = engine::display;

constexpr double kTextWrap = 45;
constexpr double kTextSize = 11;
constexpr double kTextTop = 35;  // below the panel's top, under the title
constexpr double kGrowFrom = 60;
constexpr double kGrowRoom = 30;
constexpr double kButtonWidth = 70;
constexpr double kButtonHeight = 25;
constexpr double kButtonBottom = 12;  // room under the button

// A taller panel in place of the frame's, keeping its place among the modal's children.
void growPanel(display::Group& modal, double width, double height) {
    // The position is read before the old panel is removed. Index 1 puts the new one above the
    // modal's first child and beneath the rest; appended at the end, it would cover them.
    auto old = modal.child(1);
    auto panel = GetModalBg(width, height);
    panel->setPosition(old->x(), old->y());
    killGroup(old);
    modal.insert(1, panel);
}

std::shared_ptr<display::Text> formLabel(const std::string& key) {
    if (!globalRegistry.form) {
        return nullptr;
    }
    auto found = globalRegistry.form->labels.find(key);
    return found == globalRegistry.form->labels.end() ? nullptr : found->second.lock();
}

}  // namespace

// Entries of the former form are dropped with it. A hold taken on that form owns a share of its
// counter, so it can still count down after the form is gone.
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
    // An input can still be referenced after its native field was removed, so alive() is asked as
    // well.
    return input && input->alive() ? input : nullptr;
}

// Inputs are tried first here and text lines first in SetFormText, so a key present in both is
// read from the input and written to the text line.
std::optional<std::string> FormText(const std::string& key) {
    if (auto input = FormInput(key)) {
        return input->text();
    }
    if (auto label = formLabel(key)) {
        return label->text();
    }
    return std::nullopt;
}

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

// The counter must not be null. Copying is deleted, so each hold counts up once and down once.
FormHold::FormHold(std::shared_ptr<int> counter) : counter_(std::move(counter)) {
    ++*counter_;
}

FormHold::~FormHold() {
    --*counter_;
}

std::unique_ptr<FormHold> HoldForm() {
    if (!globalRegistry.form) {
        return nullptr;
    }
    return std::make_unique<FormHold>(globalRegistry.form->pending);
}

// A count rather than a flag: with two holds out, dropping one leaves the form held.
bool FormHeld() {
    return globalRegistry.form && *globalRegistry.form->pending > 0;
}

std::shared_ptr<display::Group> ShowConfirmationModal(const std::string& title,
                                                      const std::string& text,
                                                      const std::string& label, TapAction confirm,
                                                      ConfirmationOptions options) {
    double width = gameWidth() / 1.3;
    double height = gameHeight() / 2.8;
    double centre = gameWidth() / 2;
    ModalOptions frame{.title = title, .close = options.close};
    // Built before the modal because its wrapped height decides modal_y, which InitModal needs at
    // creation. A height of exactly 60 still fits the standard panel.
    auto body = util::wrappedText(text, kTextWrap, kTextSize, std::nullopt, cl_itemdesc, centre, "",
                                  std::nullopt, "center");
    bool grows = body->contentHeight() > kGrowFrom;
    if (grows) {
        frame.modal_y = scale320(100, true);
    }
    auto modal = InitModal(width, height, frame);
    double top = scale320(frame.modal_y);
    if (grows) {
        // A body 90 high and a third child 20 high give 90 + 20 + 30 = 140. The new height is
        // stored back because the button is placed up from the panel's bottom edge.
        height = body->contentHeight() + modal->child(2)->contentHeight() + kGrowRoom;
        growPanel(*modal, width, height);
    }
    body->setY(top + kTextTop);
    modal->insert(body);

    auto button = GetButton(label, kButtonWidth, kButtonHeight);
    button->setPosition(centre - scale320(kButtonWidth) / 2,
                        top + height - kButtonHeight - kButtonBottom);
    // The listener takes over the action and keeps it for as long as it exists itself. An empty
    // action leaves a button that does nothing.
    button->addEventListener("tap", [confirm = std::move(confirm)](const display::TouchEvent& e) {
        // A double tap's second tap must not confirm twice.
        if (e.numTaps == 1 && confirm) {
            confirm(e);
        }
        return true;
    });
    modal->insert(button);
    return modal;
}

}  // namespace GameUtils
