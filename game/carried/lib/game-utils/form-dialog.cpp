/*
 * Builds a dialog on the frame that InitModal returns and files its inputs and text lines, by key,
 * in the form record shared through globalRegistry.form. The usual path is the constructor,
 * newForm, the adders for texts, fields and buttons, then finishInPage, which puts the modal into
 * the current page. ModalFinish reads the same record to flip native inputs when the device is
 * held upside down, so it has to come after the fields exist.
 */
#include "carried/lib/game-utils/form-dialog.hpp"

#include <stdexcept>
#include <utility>

#include "carried/lib/game-utils/buttons.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "engine/system.hpp"
#include "kit/dialogs.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kPanelMargin = 70;

// The panel is found by the ref that InitModal sets. The returned reference outlives the local
// pointer, so it is good only while the modal still holds the panel.
display::Group& panelOf(const display::Group& modal) {
    auto panel = std::dynamic_pointer_cast<display::Group>(modal.ref("modal_bg"));
    if (!panel) {
        throw std::logic_error("a framework dialog needs the frame's panel");
    }
    return *panel;
}

// Opens an empty form when there is none, so line, field and box can store their widgets without
// checking first.
DialogForm& form() {
    auto& form = globalRegistry.form;
    return form ? *form : form.emplace();
}

// Reflects the point through the screen centre. On a width of 320 an x of 100 becomes 220, and a
// second call brings back 100, which is why the same call also undoes the flip.
void mirror(engine::native::TextInput& input) {
    input.setPosition(gameWidth() - input.x(), gameHeight() - input.y());
}

}  // namespace

bool landscapeMode() {
    return field(game_config, "landscape_mode") == true;
}

ColorTriple modalItemText() {
    const ColorTriple* colour = paletteColor("cl_modalitemtext");
    return colour ? *colour : cl_itemtext;
}

void ModalFinish(display::Group& group) {
    auto& form = globalRegistry.form;
    // The open form belongs to the modal in the slot; another group must not move that form's
    // inputs.
    if (!form || globalRegistry.modal.lock().get() != &group) {
        return;
    }
    const std::string& orientation = engine::system::current().orientation();
    // The flags are kept in the form's own values under "reoriented", one per input key. They make
    // repeated calls harmless: an input already flipped is not flipped again until the device is
    // back in portrait.
    auto& mirrored = form->values["reoriented"];
    if (!mirrored.is_object()) {
        mirrored = nlohmann::json::object();
    }
    for (const auto& [key, held] : form->inputs) {
        auto input = held.lock();
        if (!input) {
            continue;
        }
        bool was = mirrored.value(key, false);
        // Landscape orientations match neither case and leave the input and its flag as they were.
        if ((orientation == "portraitUpsideDown" && !was) || (orientation == "portrait" && was)) {
            mirror(*input);
            mirrored[key] = !was;
        }
    }
}

FormDialog::FormDialog(double width, double height, const ModalOptions& options)
    : modal_(InitModal(width, height, options)) {}

// The side edges are a fixed 35 units in from the content's edges; the width given to the
// constructor plays no part.
double FormDialog::left() const {
    return kPanelMargin / 2;
}

double FormDialog::right() const {
    return gameWidth() - kPanelMargin / 2;
}

double FormDialog::top() const {
    return panelOf(*modal_).y();
}

// Counts on InitModal inserting overlay, panel and title in that order. Anything inserted there
// before the title would shift this index.
double FormDialog::title() const {
    return modal_->child(2)->y();
}

void FormDialog::resize(double height) {
    ResizeModalBg(panelOf(*modal_), height);
}

void FormDialog::newForm() {
    ::GameUtils::NewDialogForm();
}

std::shared_ptr<display::Text> FormDialog::text(const std::string& words, double x, double y,
                                                double size, const ColorTriple& colour, bool bold) {
    auto label = leftText(words, scale320(x, true), y, size, bold, colour);
    modal_->insert(label);
    return label;
}

void FormDialog::line(const std::string& key, double y, double size, const ColorTriple& colour) {
    auto label = centerText("", scale320(gameWidth() / 2, true), y, size, false, colour);
    modal_->insert(label);
    form().labels[key] = label;
}

std::shared_ptr<engine::native::TextField> FormDialog::field(const std::string& key,
                                                             const nlohmann::json& text,
                                                             bool secure, double x, double y,
                                                             double width,
                                                             std::string_view anchor) {
    // Of two inputs stored under one key the form keeps the later, and ModalFinish then no longer
    // reaches the earlier.
    auto input = textField(modal_.get(), text, secure, x, y, width, {}, anchor);
    form().inputs[key] = input;
    return input;
}

std::shared_ptr<engine::native::TextBox> FormDialog::box(const std::string& key,
                                                         const nlohmann::json& text, double x,
                                                         double y, double width, double height,
                                                         std::string_view anchor) {
    auto input = textBox(modal_.get(), text, x, y, width, height, anchor);
    form().inputs[key] = input;
    return input;
}

std::shared_ptr<Pressable> FormDialog::button(const std::string& label, double y, TapAction onTap,
                                              const nlohmann::json& scheme, double width,
                                              double height, std::optional<double> x) {
    auto button = GetButton(label, width, height, {.color = scheme, .onTap = std::move(onTap)});
    modal_->insert(button);
    // Centring uses the finished button's own width: 70 units on a 320 wide screen give a left
    // edge of 125.
    button->setPosition(x.value_or(gameWidth() / 2 - button->contentWidth() / 2), y);
    return button;
}

void FormDialog::finishInPage() {
    // ModalFinish ignores a group that is not the modal in the slot, so the slot is taken before
    // it runs. With no live page the modal is left outside any page, but its inputs are still
    // placed.
    TakeModalSlot(modal_);
    if (auto page = globalRegistry.current_page.lock()) {
        page->insert(modal_);
    }
    ModalFinish(*modal_);
}

}  // namespace carried::framework::GameUtils
