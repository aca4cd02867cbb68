#pragma once

#include <functional>

#include <nlohmann/json.hpp>

// The guild's activity log (its register of notes).
namespace GameGuild {

struct RegistryOptions {
    nlohmann::json notetype;  // null: every note type
    int max = 30;
    int start = 0;
    int page = 0;
    // Given: the page of notes goes to it instead of opening the log.
    std::function<void(const nlohmann::json& data)> callback;
};
// "api/register_get" of the guild: the notes go to the callback, or open "guild_registry" with
// {registry, page, notetype (when given), api_call}; a reply without a page of notes is invalid.
// A failure shows the error.
void GetGuildRegistry(const nlohmann::json& guildid, RegistryOptions options = {});

}  // namespace GameGuild
