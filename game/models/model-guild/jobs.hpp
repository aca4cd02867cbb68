#pragma once

#include <nlohmann/json.hpp>

// The guild jobs' fetches; starting a job and working on one are the player model's.
namespace GameGuild {

// "api/guild_monsters": opens "guild_monsters" with {monster_data, api_call}; a reply whose data
// is no job list is invalid. A failure shows the error.
void GetMonsters();

// "api/guild_monster": opens "guild_monster_attack" with {monster_id, monster, api_call}; a
// reply without the job is invalid. A failure shows the error.
void GetMonster(const nlohmann::json& monsterid);

}  // namespace GameGuild
