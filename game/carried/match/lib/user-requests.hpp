#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "models/model-user/actions.hpp"

// What the sources of the match game's player model share: its one request sender and the steps
// its replies take.
namespace carried::match::user::requests {

// Sends the action through the second sender (unless the steps bring a sender of their own) with
// the session token and the record's id; a lost reply is the caller's to handle (the live player
// is not fetched again).
void send(const std::string& action, nlohmann::json params, ::user::ActionSteps steps);
// A success that rebuilds the record from the reply's data before its own steps.
std::function<void(const nlohmann::json&)> rebuilt(
    std::function<void(const nlohmann::json&)> then = {});
std::optional<std::string> formText(const std::string& key);
// A notice for a text that is not empty; nothing for anything else.
void noticeOf(const nlohmann::json& value);
void noticeOf(const std::optional<std::string>& text);
// URL-safe base64 of the text; the empty text for none.
std::string encoded(const std::optional<std::string>& text);

}  // namespace carried::match::user::requests
