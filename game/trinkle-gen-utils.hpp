#pragma once

#include <nlohmann/json.hpp>

#include "engine/network.hpp"

// What a request's callback acts on, from the completion event's text alone (not its status nor
// its error flag): the payload of a reply that is the server's own; else `success` 0, `was_nil`
// true and the `error` "No response from server" (no text, not JSON, no payload) or "Invalid
// response from server" (the reply failed its check). Never throws.
nlohmann::json parse_async_response(const engine::network::Response& event);
