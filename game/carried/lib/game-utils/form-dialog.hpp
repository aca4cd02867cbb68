#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "carried/lib/game-utils/frame.hpp"
#include "engine/display.hpp"
#include "engine/text_input.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

// One dialog of the framework kit being built on its modal frame: the places
// its parts are measured from and the dialog form its fields and lines go into.
// Lengths are content units.
namespace carried::framework::GameUtils {

// True when the game's configuration asks for the landscape layout.
bool landscapeMode();
// The label colour of the dialogs, which this palette lacks under its own name.
ColorTriple modalItemText();

// For the modal holding the open dialog form: mirrors the form's native fields across the screen
// while the device is upside down in portrait, and puts those mirrored earlier back upright.
void ModalFinish(engine::display::Group& group);

class FormDialog {
  public:
    FormDialog(double width, double height, const ModalOptions& options);

    const std::shared_ptr<engine::display::Group>& modal() const { return modal_; }
    // The panel's edges and top, and the title's y.
    double left() const;
    double right() const;
    double top() const;
    double title() const;
    // Grows or shrinks the panel's middle, its top staying.
    void resize(double height);

    // A new, empty dialog form: the frame has set the page's form aside.
    void newForm();
    std::shared_ptr<engine::display::Text> text(const std::string& words, double x, double y,
                                                double size, const ColorTriple& colour,
                                                bool bold = false);
    // A text line stored in the form under key (usually "error"), centred on the
    // dialog.
    void line(const std::string& key, double y, double size, const ColorTriple& colour);
    std::shared_ptr<engine::native::TextField> field(const std::string& key,
                                                     const nlohmann::json& text, bool secure,
                                                     double x, double y, double width,
                                                     std::string_view anchor = "left");
    std::shared_ptr<engine::native::TextBox> box(const std::string& key, const nlohmann::json& text,
                                                 double x, double y, double width, double height,
                                                 std::string_view anchor = "left");
    // A button with its left edge at x (centred on the dialog when absent), its
    // middle at y.
    std::shared_ptr<Pressable> button(const std::string& label, double y, TapAction onTap,
                                      const nlohmann::json& scheme = "important", double width = 70,
                                      double height = 25, std::optional<double> x = {});

    // The form dialogs' last steps: the slot once more, into the page on show,
    // native fields placed for the orientation.
    void finishInPage();

  private:
    std::shared_ptr<engine::display::Group> modal_;
};

}  // namespace carried::framework::GameUtils
