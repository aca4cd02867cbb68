#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// The guild hall's operations: the guild record, the master's rank changes and the description.
namespace GameGuild {

struct GetGuildOptions {
    // Given: the record goes to it instead of opening the hall.
    std::function<void(const nlohmann::json& data)> callback;
};
// "api/guild_info": the record goes to the callback, or opens "guild_detail" with {guild,
// api_call}; a reply without a guild record is invalid. A failure shows the error.
void GetGuild(const nlohmann::json& guildid, GetGuildOptions options = {});

// True when the player id, read as a number, is an officer's id of the guild record.
bool isOfficer(const nlohmann::json& record, const nlohmann::json& userId);

// "api/guild_promote", "api/guild_demote", "api/guild_remove_member": success rebuilds the
// player record and reopens the own guild's hall by id; a failure shows the error.
void GuildPromote(const nlohmann::json& targetid);
void GuildDemote(const nlohmann::json& targetid);
void GuildRemoveMember(const nlohmann::json& targetid);

// "api/guild_edit_info": success closes the modal and reopens the own guild's hall by id; a
// failure shows the error, which waits in the error box's queue while the dialog stays open.
void GuildEditInfo(const std::string& desc);

}  // namespace GameGuild
