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
    json params = {{"ownertype", "guild"},
                   {"ownerid", user::idParam(guildid)},
                   {"notetype", user::idParam(options.notetype)},
                   {"max", options.max},
                   {"start", options.start}};
    send(
        "api/register_get", params,
        [options = std::move(options)](const json& reply) {
            const json& data = field(reply, "data");
            // The log would take a missing page of notes for one still to fetch, again and again.
            if (records::Read<records::RegisterPage> read = records::readRegisterPage(data);
                !read) {
                throw user::BadReply("GetGuildRegistry: " + read.reason());
            }
            if (options.callback) {
                options.callback(data);
                return;
            }
            json shown = {{"registry", data}, {"page", options.page}, {"api_call", true}};
            if (!user::idParam(options.notetype).is_null()) {
                shown["notetype"] = options.notetype;
            }
            user::openPage("guild_registry", std::move(shown));
        },
        [](const std::string& error) {
            backThenShowError("guild_detail", {{"guild_id", ownGuildId()}}, error);
        });
}

}  // namespace GameGuild
