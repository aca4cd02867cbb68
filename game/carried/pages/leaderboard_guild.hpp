#pragma once

#include "runtime/pages.hpp"

// The earlier build of the strength leaders, kept under the page module "leaderboard_guild":
// each fresh visit fetches the attack and defense leaders and shows only the background until
// the reply reopens it with the ranked rows or the empty-state veil. Its strips lie behind the
// list, whose rows pass over them; a row opens the leader's opponent screen from its detail
// button only, and offers no fight.
namespace carried::pages::leaderboard_guild {

GamePages::PageGroup leaderboard_strength(const PageParams& params);

}  // namespace carried::pages::leaderboard_guild
