#pragma once

#include <string>
#include <string_view>

#include "protocol/reply.hpp"

// The check that a reply is the game server's own.
namespace NetworkApi {

// The API salt of the settings; nullptr when it is unset or empty, and then no reply passes.
const std::string* apiSalt();

// Checks a reply text with the API salt: `ts` above 0, a `sig`, and the digest over the
// payload's text exactly as the server wrote it. The payload handed back is decoded from that
// very text, so a body with a second "payload" member cannot pass with one and give the other.
// Prints "ts is jacked" or "no sig" for those faults. Never throws.
protocol::CheckedReply validate_sig(std::string_view text);

}  // namespace NetworkApi
