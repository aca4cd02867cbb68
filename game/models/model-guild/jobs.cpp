#include "models/model-guild/jobs.hpp"

#include "models/model-guild/request.hpp"
#include "models/model-user/actions.hpp"
#include "runtime/loose-record.hpp"

namespace GameGuild {

using nlohmann::json;

void GetMonsters() {
    send(
        "api/guild_monsters", json::object(),
        [](const json& reply) {
            user::openPage("guild_monsters",
                           {{"monster_data", field(reply, "data")}, {"api_call", true}});
        },
        toGuildList);
}

void GetMonster(const json& monsterid) {
    send(
        "api/guild_monster", {{"monsterid", user::idParam(monsterid)}},
        [monsterid](const json& reply) {
            user::openPage(
                "guild_monster_attack",
                {{"monster_id", monsterid}, {"monster", field(reply, "data")}, {"api_call", true}});
        },
        toPage("guild_monsters"));
}

}  // namespace GameGuild
