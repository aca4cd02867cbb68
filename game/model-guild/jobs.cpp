/*
 * Each function sends one guild request and turns its reply's data into the parameters of a page,
 * leaving failures to the handler given last.
 */
#include "model-guild/jobs.hpp"

#include "lib/loose-record.hpp"
#include "model-guild/request.hpp"
#include "model-user/actions.hpp"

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
    // The id is copied into the handler, which runs after the caller's reference may be gone.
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
