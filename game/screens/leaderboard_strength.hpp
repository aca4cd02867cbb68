#pragma once

#include "runtime/pages.hpp"

// The strength leaders (`leaderboard_strength`): every fresh visit, and a way back to a rarity no
// longer held, fetches the attack and defense leaders with the kings of the hill and shows only
// the background until the reply reopens it with the ranked rows or the empty-state veil, above
// the leaderboard strip and the king-of-the-hill strip.
namespace GamePages {

PageGroup leaderboard_strength(const PageParams& params);

}  // namespace GamePages
