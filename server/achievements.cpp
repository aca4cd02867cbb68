#include "server/achievements.hpp"

#include <algorithm>
#include <string>

namespace devserver::achievements {
namespace {

// An earlier list may hold an id as a number; the client compares them as text.
bool holds(const nlohmann::json& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&id](const nlohmann::json& entry) {
        return (entry.is_string() ? entry.get<std::string>() : entry.dump()) == id;
    });
}

nlohmann::json& withAchievement(nlohmann::json& record, const char* id) {
    nlohmann::json& list = record["achievements"];
    if (!list.is_array()) {
        list = nlohmann::json::array();
    }
    if (!holds(list, id)) {
        list.push_back(id);
    }
    return list;
}

}  // namespace

void awardPlayer(nlohmann::json& player, const char* id) {
    withAchievement(player["user_data"], id);
}

void awardGuild(nlohmann::json& guild, const char* id) {
    guild["num_achievements"] = withAchievement(guild, id).size();
}

}  // namespace devserver::achievements
