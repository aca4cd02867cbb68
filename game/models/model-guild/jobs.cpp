/*
 * Fetches the guild's job list or a single job and opens the matching page once requirePageData
 * has returned the data, so a reply it throws on opens nothing.
 */
#include "models/model-guild/jobs.hpp"

#include "models/model-guild/request.hpp"
#include "models/model-user/actions.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/guild-jobs.hpp"

namespace GameGuild {

using nlohmann::json;

void GetMonsters() {
    send(
        "api/guild_monsters", json::object(),
        [](const json& reply) {
            const json& data = requirePageData(reply, records::readGuildJobList, "GetMonsters");
            user::openPage("guild_monsters", {{"monster_data", data}, {"api_call", true}});
        },
        showError);
}

void GetMonster(const json& monsterid) {
    // The request carries the id as idParam shapes it, while the page receives monsterid just as
    // the caller passed it, copied into the handler to last until the reply.
    send(
        "api/guild_monster", {{"monsterid", user::idParam(monsterid)}},
        [monsterid](const json& reply) {
            const json& data = requirePageData(reply, records::readGuildJobRecord, "GetMonster");
            user::openPage("guild_monster_attack",
                           {{"monster_id", monsterid}, {"monster", data}, {"api_call", true}});
        },
        showError);
}

}  // namespace GameGuild
