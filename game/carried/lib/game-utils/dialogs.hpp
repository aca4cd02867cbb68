#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/general-utils.hpp"

// The framework kit's input modals on its modal frame. Each form dialog starts
// a new dialog form (globalRegistry.form) holding its fields and its `error`
// line (the search's `response`), and hands the work to the player model whose
// record it shows: the live one for the password, the e-mail and the message,
// the match game's for the user name and the password reset.
namespace carried::framework::GameUtils {

void ShowDescriptionModal(const std::string& title, const std::string& text);

struct ConfirmationOptions {
    bool close = true;  // false: no close control
    std::function<void()> onclose;
    std::optional<double> height;  // default the content height / 2.8; landscape ch/2 always
};
// The button runs onConfirm with its tap and leaves the close to it.
void ShowConfirmationModal(const std::string& title, const std::string& text,
                           const std::string& label, TapAction onConfirm,
                           const ConfirmationOptions& options = {});

// Kind "email" searches by e-mail address (hook user.findUserByEmail), any
// other word by user name (hook user.findUserByUsername); each is given the
// field's text.
void ShowSearchModal(const std::string& kind);
void ShowPasswordModal();
void ShowUsernameModal();

struct TextboxOptions {
    double modal_width = 220;
    double modal_height = 150;
    std::string title;
    std::string default_text;   // the field's first text
    std::string textbox_label;  // the field's key in the form
    std::string textbox_title;  // the label before the field
    double textbox_width = 60;
    std::string submit_label = "Submit";
    std::function<void()> submit_callback;
};
void ShowTextboxModal(const TextboxOptions& options = {});
void ShowEmailModal();
// An overlay tap does not close it; leaving, it unlocks the overlay again.
void ShowResetPasswordModal();

struct MessagingOptions {
    std::optional<std::string> title;
    nlohmann::json reply_message;  // set: the message answers another
    std::function<void()> onComplete;
};
void ShowMessagingModal(const nlohmann::json& target, const MessagingOptions& options = {});

}  // namespace carried::framework::GameUtils
