/*
 * Turns guild hall requests into page changes. GetGuild checks the reply and then either feeds the
 * caller's callback or opens the page, while the three rank operations share changeRank and end in
 * openOwnHall. isOfficer sends nothing and only reads the record it is given.
 */
#include "models/model-guild/hall.hpp"

#include "models/model-guild/request.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/records/guild.hpp"

#include <utility>

namespace GameGuild {
namespace {

using nlohmann::json;

void changeRank(const std::string& action, const json& targetid) {
    send(
        action, {{"targetid", user::idParam(targetid)}},
        [](const json& reply) {
            // Must come before openOwnHall, which would otherwise run against the player record
            // from before the change.
            user::overwriteFrom(reply);
            openOwnHall();
        },
        showError);
}

}  // namespace

void GetGuild(const json& guildid, GetGuildOptions options) {
    send(
        "api/guild_info", {{"guildid", user::idParam(guildid)}},
        [callback = std::move(options.callback)](const json& reply) {
            const json& data = requirePageData(reply, records::readGuildInfo, "GetGuild");
            if (callback) {
                callback(data);
                return;
            }
            user::openPage("guild_detail", {{"guild", data}, {"api_call", true}});
        },
        showError);
}

// An id that cannot be read gives false before the officers are looked at. With officers 4 and 9,
// the id 9 gives true and 5 gives false.
bool isOfficer(const json& record, const json& userId) {
    const std::optional<records::Id> id = records::readId(userId);
    if (!id) {
        return false;
    }
    for (const records::GuildMemberRow& officer : records::readGuildOfficers(record)) {
        if (officer.id == *id) {
            return true;
        }
    }
    return false;
}

void GuildPromote(const json& targetid) {
    changeRank("api/guild_promote", targetid);
}

void GuildDemote(const json& targetid) {
    changeRank("api/guild_demote", targetid);
}

void GuildRemoveMember(const json& targetid) {
    changeRank("api/guild_remove_member", targetid);
}

// Unlike the rank changes, this leaves the player record as it was and ignores the reply's
// content.
void GuildEditInfo(const std::string& desc) {
    send(
        "api/guild_edit_info", {{"desc", desc}},
        [](const json&) {
            GameUtils::KillModal();
            openOwnHall();
        },
        showError);
}

}  // namespace GameGuild
