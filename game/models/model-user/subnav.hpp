#pragma once

#include "engine/display.hpp"

#include <memory>
#include <vector>

namespace GameUtils {
struct SubnavEntry;
}

// The sub-navigation strips of the player's pages.
namespace UserUtils {

// The entries of the leaderboard, guild log and arena strips for the page on show.
std::vector<GameUtils::SubnavEntry> LeaderboardSubnavEntries();
std::vector<GameUtils::SubnavEntry> GuildRegistrySubnavEntries();
std::vector<GameUtils::SubnavEntry> ArenaSubnavEntries();

// The strips themselves (GameUtils::SetSubnav with the framed flag).
std::shared_ptr<engine::display::Group> GetLeaderboardSubnav(bool framed = false);
std::shared_ptr<engine::display::Group> GetGuildRegistrySubnav(bool framed = false);
std::shared_ptr<engine::display::Group> GetArenaSubnav(bool framed = false);

}  // namespace UserUtils
