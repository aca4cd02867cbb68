#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Counter events for the game server ("api/genlog"): fire and forget.

// Sends the counter's name, its sub-key (text or number; none when null) and the increment
// through the first request sender; the reply is not read. Returns false at once.
bool genlog(const std::string& bin, const nlohmann::json& subbin = nullptr, double increment = 1);
