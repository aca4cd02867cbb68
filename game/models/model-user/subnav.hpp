#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What the sub-navigation strips of the player's pages offer (the kit's subnav draws them).
namespace UserUtils {

// One entry of a strip: its button label, the page it opens with its params, and whether it is
// the entry of the page on show.
struct SubnavLink {
    std::string label;
    std::string page;
    nlohmann::json params;
    bool active = false;
};

// The entries of the leaderboard, guild log and arena strips for the page on show.
std::vector<SubnavLink> LeaderboardSubnavEntries();
std::vector<SubnavLink> GuildRegistrySubnavEntries();
std::vector<SubnavLink> ArenaSubnavEntries();

}  // namespace UserUtils
