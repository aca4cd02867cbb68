#pragma once

#include <string>

#include "earlier/pages.hpp"

// The earlier leaderboards. "leaderboard" (and "leaderboard_guild", the same in mode "guilds"):
// the trophy board of players or of guilds of a rarity, fetched on every fresh visit, under the
// rarity strip of its own page; "leaderboard_strength": the strength board under the kings of
// the hill. A player row scouts its player, never attacks; a guild row opens its guild.
namespace earlier::GamePages {

// The page a rarity swatch reopens: the guild board's own page in mode "guilds".
std::string RarityStripPage(const std::string& mode);

PageGroup ShowLeaderboardPage(const PageParams& params);
PageGroup ShowLeaderboardStrengthPage(const PageParams& params);

}  // namespace earlier::GamePages
