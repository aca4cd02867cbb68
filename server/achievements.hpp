#pragma once

#include <nlohmann/json.hpp>

// The achievements the content lists (`achievements`, `achievements_guild`), by the deed that
// earns each. A record keeps the ids it has earned as text, each once, in `achievements`.
namespace devserver::achievements {

// The player's.
inline constexpr const char* kFirstRakkle = "1";
inline constexpr const char* kSetAssembled = "2";
inline constexpr const char* kStorePurchase = "3";
// The guild's.
inline constexpr const char* kGuildFounded = "1";

// Adds the achievement to `achievements` of the player's stats, when not there yet.
void awardPlayer(nlohmann::json& player, const char* id);
// Adds it to the guild record's list and counts them in `num_achievements`.
void awardGuild(nlohmann::json& guild, const char* id);

}  // namespace devserver::achievements
