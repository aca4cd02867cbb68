#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "server/world.hpp"

// The world's guilds ("guilds" part, keyed by id) as every guild action reads them.
namespace devserver::guilds {

// The guild with that id, or nullptr.
nlohmann::json* find(World& world, const std::string& id);
// The player's guild (`guildid` of the stats), or nullptr.
nlohmann::json* of(World& world, const nlohmann::json& player);
// "master", "officer" or "member"; "" for a player not in the guild.
std::string roleIn(const nlohmann::json& guild, int playerId);
// A master or an officer.
bool leads(const nlohmann::json& guild, int playerId);

}  // namespace devserver::guilds
