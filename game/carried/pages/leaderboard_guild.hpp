#pragma once

#include "runtime/pages.hpp"

// The earlier build of the strength leaders, kept under the page module "leaderboard_guild":
// each fresh visit fetches the attack and defense leaders and shows only the background until
// the reply reopens it with the ranked rows or the empty-state veil. Its strips lie behind the
// list, whose rows pass over them; a row opens the leader's opponent screen from its detail
// button only, and offers no fight.
namespace carried::pages::leaderboard_guild {

GamePages::PageGroup leaderboard_strength(const PageParams& params);

// Loading the module: its page function comes under the name it defines, "leaderboard_strength"
// (in place of the live screen's), which the fetch's reply reopens. The module's own name,
// "leaderboard_guild", names no page function, so a change to it opens nothing.
void registerPage();

}  // namespace carried::pages::leaderboard_guild
