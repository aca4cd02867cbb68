#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The framework kit's social-network posting modal, its log-in modal and the
// last step of its dialogs with native fields.
namespace carried::framework::GameUtils {

// In the page: a text box holding the message and "Invite", which keeps the
// box's text as `message` in the caller's post record, closes the modal and
// opens the app-request dialog (hook facebook.showDialog with {"apprequests",
// {message}}) with its own fixed text.
void ShowFacebookPostingModal(const std::string& message,
                              std::shared_ptr<nlohmann::json> postRecord = nullptr);

// On the stage: email_login and password for the match game's log-in, with a
// warning for an account of the match game that has no password.
void ShowLoginModal();

// For the modal holding the open dialog form: mirrors the form's native fields across the screen
// while the device is upside down in portrait, and puts those mirrored earlier back upright.
void ModalFinish(engine::display::Group& group);

}  // namespace carried::framework::GameUtils
