#pragma once

#include "earlier/pages.hpp"

// The earlier guild job screens: the jobs list ("guild_monsters"), starting a job
// ("guild_monster_summon") and working on one ("guild_monster_attack"). They draw the live
// screens' content with every second row outlined and the hand-in boxed, in the earlier frame.
namespace earlier::GamePages {

PageGroup ShowGuildMonstersPage(const PageParams& params);
PageGroup ShowGuildMonsterSummonPage(const PageParams& params);
PageGroup ShowGuildMonsterAttackPage(const PageParams& params);

}  // namespace earlier::GamePages
