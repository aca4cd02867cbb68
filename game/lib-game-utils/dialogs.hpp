#pragma once

#include "lib/general-utils.hpp"
#include "main.hpp"

#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"

// The task dialogs: modals on the common frame in which the player confirms an action or types
// its input. None sends a request itself.
namespace GameUtils {

// The dialog form of globalRegistry. NewDialogForm replaces it with an empty one; the readers
// answer nothing when there is no form, no such key or the input is gone.
DialogForm& NewDialogForm();
std::shared_ptr<engine::native::TextInput> FormInput(const std::string& key);
// The text of the input or text line under key.
std::optional<std::string> FormText(const std::string& key);
// Writes into the text line (or input) under key; false when there is none.
bool SetFormText(const std::string& key, const std::string& text);

// A request sent from the form holds it until its reply is handled (the hold is dropped); a
// dialog's submit does nothing while its form is held, so a double tap sends one request.
struct FormHold {
    explicit FormHold(std::shared_ptr<int> counter);
    ~FormHold();
    FormHold(const FormHold&) = delete;
    FormHold& operator=(const FormHold&) = delete;

  private:
    std::shared_ptr<int> counter_;
};
// Nothing when there is no form.
std::unique_ptr<FormHold> HoldForm();
bool FormHeld();

struct ConfirmationOptions {
    // False: no close button; the player leaves by the button or an overlay tap.
    bool close = true;
};

// A prompt with the caller's title and text and one button of the caller's label; a single tap
// on it runs the confirm action with the tap event. The dialog never closes itself: the action
// closes it or changes the page. It lies on the stage and holds the modal slot.
std::shared_ptr<engine::display::Group> ShowConfirmationModal(const std::string& title,
                                                              const std::string& text,
                                                              const std::string& label,
                                                              TapAction confirm,
                                                              ConfirmationOptions options = {});

}  // namespace GameUtils
