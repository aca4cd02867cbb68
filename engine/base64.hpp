#pragma once

#include <string>
#include <string_view>

namespace engine::base64 {

// Base64 with the URL-safe alphabet ("-" and "_" in place of "+" and "/") and "=" padding.
std::string encodeUrlSafe(std::string_view bytes);

}  // namespace engine::base64
