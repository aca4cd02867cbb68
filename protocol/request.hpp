#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace protocol {

// Request parameters by name, values as text. The map keeps the names in byte order, which is
// the order the signature walks them in.
using Params = std::map<std::string, std::string>;

// The parameter naming one attempt of a player's action, made by the client and signed with the
// rest: a server answers the same id again with its first answer instead of acting twice.
inline constexpr const char* kRequestIdParam = "request_id";

// A loose record of parameters as text: numbers as number text, text as it is, null left out.
// Any other value is a caller's mistake (std::invalid_argument).
Params paramsFromJson(const nlohmann::json& record);

// Every byte but ASCII letters, digits and "_" as "%" and two lower-case hexadecimal digits.
std::string escapeQueryValue(std::string_view value);

// The SHA-1 over "name=value:" for every parameter in byte order, followed by the salt.
// Values are digested as they are, not escaped.
std::string requestSignature(const Params& params, std::string_view salt);

// "?name=escaped&...&sig=<signature>". A caller's own "sig" is dropped: it would be signed and
// then sent twice.
std::string signedQuery(Params params, std::string_view salt);

// The whole address: serverUrl (ending in "/"), the action ("api/..."), then the signed query.
std::string requestUrl(std::string_view serverUrl, std::string_view action, const Params& params,
                       std::string_view salt);

// True when received carries a "sig" that signs all its other parameters.
bool requestSignatureValid(const Params& received, std::string_view salt);

}  // namespace protocol
