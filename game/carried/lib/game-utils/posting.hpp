#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

// The framework kit's social-network posting modal and its log-in modal.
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

}  // namespace carried::framework::GameUtils
