#pragma once

#include "model-user.hpp"
#include "models/model-user/actions.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// The player's profile on the server: cell number, e-mail address, list order and chat colour,
// password, the Facebook link and the notification switches.
namespace user {

// Writes the text into the open form's `error` line, centred on the middle of the screen width.
void showCentredFormError(const std::string& text);

// Send the cell number (e-mail address) as typed in its dialog. Success rebuilds the record and
// runs onComplete; a refusal goes into the form's `error` line and the dialog stays open.
void setCellNumber(const std::string& number, ActionOptions options = {});
void setEmail(const std::string& address, ActionOptions options = {});

// Sends `preferred_trinkle_sort` and `chat_color`, each only when given; success opens
// `settings`.
void setOptions(const nlohmann::json& options);

// Checks the password dialog's two fields as typed (match first, then at least 3 bytes), writing
// the problem into its `error` line; otherwise closes the dialog and sends the password, URL-safe
// base64, in this one request. Success opens `mainpage` with the notice "Password Changed".
void setPassword(const std::string& password, const std::string& confirmation);

// With a Facebook token on the server (`has_fb_token`): opens `user_list` with the friends who
// play; without one a notice says so.
void getFacebookFriends();

// Sends the Facebook profile and the record's access token unless the record already holds
// this id, name and e-mail; success rebuilds the record and runs onComplete.
void setFacebookInfo(const nlohmann::json& id, const std::string& name, const std::string& email,
                     ActionOptions options = {});

// Switches one pair (message type, method) of the working list in the registry's global
// temporary data on (appended once) or off (every entry of it removed); returns the list.
const nlohmann::json& switchNotificationPair(const std::string& method, const std::string& type,
                                             bool off);
// Switches one pair (message type, method) of the working list in the registry's global
// temporary data on or off and sends the whole list, without the indicator. Success rebuilds the
// record; a refusal puts the working list back to the record's and runs onRefused (by default
// the error is shown). A reply to a send that a later one has superseded is dropped.
void updateNotifications(const std::string& method, const std::string& type, bool off,
                         std::function<void(const nlohmann::json& reply)> onRefused = {});
// Forgets the sends under way, as at start.
void resetNotificationSends();

}  // namespace user
