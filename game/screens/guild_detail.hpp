#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"
#include "runtime/records/player.hpp"

// The guild hall: one guild's name, master, size, rank and description, the button of the
// viewer's relation to it (Membership, Resign or Apply), the icons into the guild's rooms, the
// trophy-case or achievements panel, and the members with the master's rank controls. The record
// travels in the params; without one the hall fetches it by id.
namespace GamePages {

// What the viewer may see and do, from the hall's record and the player's face.
struct HallView {
    bool own = false;                // the player's guild
    bool managing = false;           // own guild and the player record's master flag
    std::string description_button;  // "Edit Desc" or "Read Full"
    std::string standing_button;     // "Membership", "Resign" or "Apply"
    bool activity_log = false;
};
HallView GuildHallView(const records::GuildInfoRecord& record, const records::PlayerFace& player);

// The record to show (`guild`, else `backtrack_params.guild`) as it travels in the params, or null
// when the hall must fetch; then `guild_id` is the id to fetch, the player's own guild written in
// when absent.
nlohmann::json GuildHallRecord(nlohmann::json& params, const records::PlayerFace& player);
// Fetches the guild for the hall (FetchFirstVisit), keeping the params' mode, or leaves for the
// guild list when the reopen holds no record; without an id to fetch the list shows "Guild not
// found". True while the hall shows only its background.
bool FetchHallFirst(const PageParams& params, const nlohmann::json& held);

// The header lines under the name, label and value: Master, Size, TC rank, Desc.
struct HallLine {
    std::string label;
    std::string value;
    bool good = false;  // the value in the good-things colour
};
std::vector<HallLine> GuildHallLines(const records::GuildInfoRecord& record);

// The name with " [<tag>]" when the guild has one.
std::string GuildHallTitle(const records::Guild& guild);

// The first 15 bytes of the description, cut back to a whole character, and "..." when it is
// longer.
std::string DescriptionPreview(const std::string& description);

PageGroup guild_detail(const PageParams& params);

}  // namespace GamePages
