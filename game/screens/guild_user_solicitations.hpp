#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"
#include "runtime/records/player.hpp"

// The player's side of admissions: the player's applications (withdraw while pending), the
// invitations that reached the player (accept or reject) and the guild messages of the inbox.
namespace GamePages {

// The message types of the "Other" row: kicks and goals, and for a player who neither leads nor
// officers a guild also the accepted invitations and the applications.
std::vector<std::string> OtherGuildMessageTypes(const records::PlayerAccount& player);

// What an own application carries at its right end.
enum class ApplicationMark { None, Cancel, Denied };
// Pending (0 as a number): Cancel; denied (2): the word; any other status: nothing.
ApplicationMark OwnApplicationMark(const records::GuildSolicitation& application);

// Fetches the player's own lists (FetchFirstVisit), or leaves for the messages when the reopen
// holds them not; true while the page shows only its background.
bool FetchOwnAdmissionsFirst(const nlohmann::json& params);

PageGroup guild_user_solicitations(const PageParams& params);

}  // namespace GamePages
