#pragma once

#include <nlohmann/json.hpp>

#include "engine/network.hpp"

// What a request's callback acts on, from the completion event's text alone (not its status nor
// its error flag): the payload of a reply that is the server's own and says with `success` 0 or
// 1 whether the action ran; else `success` 0, `was_nil` true and the `error` "No response from
// server" (no text, not JSON, no payload) or "Invalid response from server" (the reply failed its
// check, or its payload lacks that `success`). Never throws.
nlohmann::json parse_async_response(const engine::network::Response& event);

// The "Invalid response from server" record, for a handler that finds a checked reply unusable.
nlohmann::json invalid_response();
