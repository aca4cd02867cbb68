/*
 * Sends the admissions requests and shows each outcome by changing a shared params record and
 * handing it to the page change. The two fetches go through fetch and five of the decisions
 * through decide, each given a Screen that pairs a page with its list key. Accepting an invitation
 * differs: it ends in the guild hall. The record is taken before send is called, and the reply
 * handlers work on that pointer, not on the registry's current one.
 */
#include "models/model-guild/admissions.hpp"

#include "models/model-guild/request.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"
#include "runtime/registry.hpp"

#include <memory>
#include <string>

namespace GameGuild {
namespace {

using nlohmann::json;

constexpr const char* kGuildSide = "guild_solicitations";
constexpr const char* kPlayerSide = "guild_user_solicitations";

struct Screen {
    const char* page;
    const char* list;  // the params key of the fetched lists
};
constexpr Screen kGuildScreen{kGuildSide, "solicitations"};
constexpr Screen kPlayerScreen{kPlayerSide, "user_solicitations"};

// Taken when the operation is called: a reply that comes after the player moved on must not
// reopen the admissions screen with the params of the page then on show.
PageParams askingParams() {
    PageParams params = globalRegistry.current_page_params;
    if (!params) {
        params = std::make_shared<json>(json::object());
    }
    // The overwrite is done in place, so other holders of this pointer see it too. The reply
    // handlers index and erase by text key, which would throw on an array, for example.
    if (!params->is_object()) {
        *params = json::object();
    }
    return params;
}

// Erasing an absent key does nothing, so a page opened without its list is accepted. Other keys
// stay: {guildid, solicitations, api_call} becomes {guildid} for kGuildScreen.
void forget(json& params, const Screen& screen) {
    params.erase(screen.list);
    params.erase("api_call");
}

// The right side of the list assignment is evaluated first, so if requirePageData throws, the
// record gains neither the list nor api_call and the page does not change.
void fetch(const std::string& action, const json& params, const Screen& screen) {
    send(
        action, params,
        [screen, asked = askingParams()](const json& reply) {
            (*asked)[screen.list] =
                requirePageData(reply, records::readGuildSolicitations, screen.list);
            (*asked)["api_call"] = true;
            GamePages::ChangePage(screen.page, asked);
        },
        showError);
}

void decide(const std::string& action, const json& params, const Screen& screen,
            const std::string& notice) {
    send(
        action, params,
        [screen, notice, asked = askingParams()](const json&) {
            forget(*asked, screen);
            GamePages::ChangePage(screen.page, asked);
            GameUtils::ShowNotice(notice);
        },
        showError);
}

}  // namespace

void GetSolicitations(const json& guildid) {
    fetch("api/guild_solicitations", {{"guildid", user::idParam(guildid)}}, kGuildScreen);
}

void GetUserSolicitations() {
    fetch("api/guild_usersolicitations", json::object(), kPlayerScreen);
}

void GuildApplyAccept(const json& applyid) {
    decide("api/guild_apply_accept", {{"applyid", user::idParam(applyid)}}, kGuildScreen,
           "Member Added");
}

void GuildApplyReject(const json& applyid) {
    decide("api/guild_apply_reject", {{"applyid", user::idParam(applyid)}}, kGuildScreen,
           "Application Rejected");
}

void GuildInviteCancel(const json& inviteid) {
    decide("api/guild_invite_cancel", {{"inviteid", user::idParam(inviteid)}}, kGuildScreen,
           "Invitation Canceled");
}

void GuildApplyCancel(const json& applyid) {
    decide("api/guild_apply_cancel", {{"applyid", user::idParam(applyid)}}, kPlayerScreen,
           "Application Withdrawn");
}

void GuildInviteReject(const json& inviteid) {
    decide("api/guild_invite_reject", {{"inviteid", user::idParam(inviteid)}}, kPlayerScreen,
           "Invitation Rejected");
}

// Clears the player's lists although their screen is not reopened, because the record may still be
// held elsewhere with the answered invitation in it. The player record is updated before
// openOwnHall, so the hall opens for the guild just joined.
void GuildInviteAccept(const json& inviteid) {
    send(
        "api/guild_invite_accept", {{"inviteid", user::idParam(inviteid)}},
        [asked = askingParams()](const json& reply) {
            forget(*asked, kPlayerScreen);
            user::overwriteFrom(reply);
            openOwnHall();
            GameUtils::ShowNotice("Guild Joined");
        },
        showError);
}

}  // namespace GameGuild
