#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// The older check that a reply is the game server's own: it verifies the signature over exactly
// the text its caller hands over, where the running app's check cuts the payload out itself.
namespace carried::framework::NetworkApi {

// True when the decoded reply's `sig` equals, whole and in the same letter case, the SHA-1 of
// its `ts` as number text, the signed text and the API salt. Prints "ts is jacked" for a missing
// reply or a `ts` that is not a number above 0, and "no sig" for a missing `sig`. A missing
// signed text or API salt passes nothing. Never throws.
bool validate_sig(const nlohmann::json& reply, std::optional<std::string_view> signedText);

}  // namespace carried::framework::NetworkApi
