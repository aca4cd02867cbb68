#pragma once

#include <nlohmann/json.hpp>

// Admissions: the guild's applications and invitations ("guild_solicitations") and the player's
// own ("guild_user_solicitations"). Each operation takes the params of the page on show when it
// is called and, when its reply comes, reopens its admissions screen with that same record
// changed in place: a fetch adds its list and api_call, a decision removes them so that the
// screen fetches again. A fetch whose reply lacks the lists is invalid; a failure shows the
// error.
namespace GameGuild {

// "api/guild_solicitations" and "api/guild_usersolicitations": the lists as `solicitations` and
// `user_solicitations`.
void GetSolicitations(const nlohmann::json& guildid);
void GetUserSolicitations();

// The guild's decisions, each with its notice: "Member Added", "Application Rejected",
// "Invitation Canceled".
void GuildApplyAccept(const nlohmann::json& applyid);
void GuildApplyReject(const nlohmann::json& applyid);
void GuildInviteCancel(const nlohmann::json& inviteid);

// The player's decisions: "Application Withdrawn", "Invitation Rejected".
void GuildApplyCancel(const nlohmann::json& applyid);
void GuildInviteReject(const nlohmann::json& inviteid);

// "api/guild_invite_accept": rebuilds the player record and opens the own guild's hall by id
// with the notice "Guild Joined".
void GuildInviteAccept(const nlohmann::json& inviteid);

}  // namespace GameGuild
