#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// URL-safe base64 ("-" and "_"), "=" padding optional. Nothing for text that is not base64.
std::optional<std::string> decodeBase64Url(std::string_view text);

// Text safe to place in an HTML page: & < > " ' as character references.
std::string escapeHtml(std::string_view text);

}  // namespace devserver
