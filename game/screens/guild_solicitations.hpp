#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"

// The guild's side of admissions: the applications that reached the guild (accept or reject),
// the invitations it sent (cancel) and the messages about accepted invitations, each list a mode
// of the page. The player's side (guild_user_solicitations) is drawn with the same pieces.
namespace GamePages {

// The title of a list's menu row: with the count, thousands separated, when the list has entries.
using AdmissionsList = std::optional<std::vector<records::GuildSolicitation>>;
std::string AdmissionsListLabel(const std::string& title, const AdmissionsList& list);

// The guild record to show the admissions of, or null when it must be fetched: a record without
// its `guild` counts as none.
nlohmann::json AdmissionsGuild(const nlohmann::json& params);
// Fetches the guild (its reopen then fetches the lists) or its lists (FetchFirstVisit), or leaves
// for the hall when the reopen holds them not; true while the page shows only its background.
bool FetchAdmissionsFirst(const PageParams& params);

// Shows the mode of the page on show, reusing its params with the fetched lists.
void ShowAdmissionsMode(const std::string& mode);

// A menu row (GameUtils::GetActionNugSmall) at design x 15 and y whose tap shows the mode of the
// page on show, reusing its params with the fetched lists; y moves on by the pitch.
void AddModeRow(engine::display::Group& content, double& y, double pitch, const std::string& label,
                const std::string& mode);
// The overview's heading over the menu rows of the two lists.
struct ListRows {
    std::string heading, invites, applys;
    double pitch;
};
void AddListRows(engine::display::Group& content, const records::GuildSolicitationsRecord& lists,
                 double& y, const ListRows& rows);
// A menu row whose tap opens the messages of the types under the title.
void AddMessagesRow(engine::display::Group& content, double& y, double pitch,
                    const std::string& label, const std::string& types, const std::string& title);

// How a side draws its three modes; a list's drawer runs only when the list has entries.
struct AdmissionsSide {
    using Entries = std::vector<records::GuildSolicitation>;
    std::function<void(engine::display::Group&, const records::GuildSolicitationsRecord& lists,
                       double& y)>
        overview;
    std::function<void(engine::display::Group&, const Entries& list, double& y)> applys;
    std::function<void(engine::display::Group&, const Entries& list, double& y)> invites;
    bool marks_invites = false;  // the invitations mode marks guildinvite messages read
};
// Draws the mode of the params into the content; an empty list gives its veil, else null.
engine::display::ObjectPtr DrawAdmissionsMode(engine::display::Group& content,
                                              const records::GuildSolicitationsRecord& lists,
                                              const nlohmann::json& mode,
                                              const AdmissionsSide& side);

// A button of 60 x 25 in the kit's colour, its right end `fromRight` design units left of the
// row's right end (x 305), centred on the row's height.
void AddRowButton(engine::display::Group& row, const std::string& label, const std::string& colour,
                  double fromRight, double rowHeight, std::function<void()> action);

PageGroup guild_solicitations(const PageParams& params);

}  // namespace GamePages
