#pragma once

#include "engine/network.hpp"
#include "protocol/reply.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The reply side of a request: the check that a reply is the game server's own, and what a
// request's callback acts on.

namespace NetworkApi {

// The API salt of the settings; nullptr when it is unset or empty, and then no reply passes.
const std::string* apiSalt();

// Checks a reply text with the API salt: `ts` above 0, a `sig`, and the digest over the
// payload's text exactly as the server wrote it. The payload handed back is decoded from that
// very text, so a body with a second "payload" member cannot pass with one and give the other.
// Prints "ts is jacked" or "no sig" for those faults. Never throws.
protocol::CheckedReply validate_sig(std::string_view text);

}  // namespace NetworkApi

// What a request's callback acts on, from the completion event's text alone (not its status nor
// its error flag): the payload of a reply that is the server's own and says with `success` 0 or
// 1 whether the action ran; else `success` 0, `was_nil` true and the `error` "No response from
// server" (no text, not JSON, no payload) or "Invalid response from server" (the reply failed its
// check, or its payload lacks that `success`). Never throws.
nlohmann::json parse_async_response(const engine::network::Response& event);

// The "Invalid response from server" record, for a handler that finds a checked reply unusable.
nlohmann::json invalid_response();
