#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/network.hpp"
#include "protocol/request.hpp"

// The second request sender (error reports, the ad configuration), and the signing, printing and
// sending that both senders share.
namespace ServerCommunicationUtils {

// A request's callback: it receives the network's completion event.
using Callback = std::function<void(const engine::network::Response& event)>;

// Sends the action ("api/...") as a signed GET with the caller's parameters (texts and numbers;
// null ones are left out) and the common parameters over them: `_app_type` "free", `_id` for the
// device id, `api_token` of the app state, no `device_id` and no `_udid`. The callback runs when
// the request completes, under fxpcall unless wrap is false. Sends nothing with
// debug_quiet_mode on, nor with debug_step_through_api on unless the address holds "user_info";
// otherwise keeps the address, secrets masked, in `last_execution_url` of the registry.
void ExecuteServerAction(const std::string& action, const nlohmann::json& params, Callback callback,
                         bool wrap = true);

// Adds the common parameters both senders send: `ts`, `user_id` (the player record's id once the
// record exists), `_app_version`, the device description and the identifiers that are known.
void addCommonParams(nlohmann::json& params);

// SERVER_URL, the action and the signed query. Throws std::runtime_error when SERVER_URL is not
// https and not the development server on this machine.
std::string signedAddress(const std::string& action, const nlohmann::json& params);

// The address with the value of every secret parameter masked, judged by the name as the server
// decodes it, and with a secret among them also `sig` and `ts`; fit for the console and for
// error reports.
std::string printableAddress(std::string_view address);

// With debug_api_urls on, prints the address with its secrets masked.
void printAddress(std::string_view address);

// Starts the GET of the address.
void startRequest(const std::string& address, Callback callback, bool wrap);

// Makes this sender carry the protected call's error reports ("api/report_error", the reply
// unread).
void installErrorReports();

}  // namespace ServerCommunicationUtils
