/*
 * Fetches one slice of the guild's register and routes it by the options: a given callback takes
 * the notes, otherwise the log page opens with them. The options travel into the reply step
 * because they are needed again once the reply arrives.
 */
#include "models/model-guild/registry.hpp"

#include "models/model-guild/request.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/guild.hpp"

#include <utility>

namespace GameGuild {

using nlohmann::json;

void GetGuildRegistry(const json& guildid, RegistryOptions options) {
    // Built before the options are moved into the reply step below; read after that move, they
    // could be empty.
    json params = {{"ownertype", "guild"},
                   {"ownerid", user::idParam(guildid)},
                   {"notetype", user::idParam(options.notetype)},
                   {"max", options.max},
                   {"start", options.start}};
    send(
        "api/register_get", params,
        [options = std::move(options)](const json& reply) {
            const json& data =
                requirePageData(reply, records::readRegisterPage, "GetGuildRegistry");
            if (options.callback) {
                options.callback(data);
                return;
            }
            json shown = {{"registry", data}, {"page", options.page}, {"api_call", true}};
            // A null note type is left out of the page's parameters.
            if (!user::idParam(options.notetype).is_null()) {
                shown["notetype"] = options.notetype;
            }
            user::openPage("guild_registry", std::move(shown));
        },
        showError);
}

}  // namespace GameGuild
