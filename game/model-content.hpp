#pragma once

#include <nlohmann/json.hpp>

namespace GameContent {

// The content record fetched at start; null until the content reply has arrived.
extern nlohmann::json info;

}  // namespace GameContent
