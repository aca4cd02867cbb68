#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/server/servercommunication-utils.hpp"

// The request sender of the player, content, item and guild models and of the counters.
namespace ServerCommunication {

using Callback = ServerCommunicationUtils::Callback;

// Sends the action ("api/...") as a signed GET with the caller's parameters (texts and numbers;
// null ones are left out) and the common parameters over them: `ts`, `device_id`,
// `_app_version`, `user_id` once the player record exists (before that the caller's own stays),
// the device description and the identifiers that are known, `_udid` among them. The callback
// runs when the request completes, under fxpcall unless wrap is false. With debug_quiet_mode on
// nothing is sent and the callback never runs.
void ExecuteServerAction(const std::string& action, const nlohmann::json& params, Callback callback,
                         bool wrap = true);

}  // namespace ServerCommunication
