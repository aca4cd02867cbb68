#pragma once

#include <nlohmann/json.hpp>

namespace user {

// The player record as the server last sent it; null until the first player fetch.
extern nlohmann::json info;

}  // namespace user
