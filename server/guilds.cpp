#include "server/guilds.hpp"

namespace devserver::guilds {

nlohmann::json* find(World& world, const std::string& id) {
    nlohmann::json& all = world.part("guilds");
    return !id.empty() && all.contains(id) ? &all[id] : nullptr;
}

nlohmann::json* of(World& world, const nlohmann::json& player) {
    return find(world, std::to_string(player["user_data"].value("guildid", 0)));
}

std::string roleIn(const nlohmann::json& guild, int playerId) {
    if (!guild.contains("members")) {
        return "";
    }
    for (const auto& member : guild["members"]) {
        if (member.value("id", 0) == playerId) {
            return member.value("role", "member");
        }
    }
    return "";
}

bool leads(const nlohmann::json& guild, int playerId) {
    std::string role = roleIn(guild, playerId);
    return role == "master" || role == "officer";
}

}  // namespace devserver::guilds
