/*
 * Passes the content of the three job screens straight to FramedOrFetching, which shows only the
 * background while a screen has no content yet. No state is kept between calls.
 */
#include "earlier/guild_jobs.hpp"

#include "earlier/frame.hpp"
#include "screens/guild_monster_attack.hpp"
#include "screens/guild_monster_summon.hpp"
#include "screens/guild_monsters.hpp"

namespace earlier::GamePages {
namespace {

constexpr ::GamePages::JobScreensLook kLook = {.outlineEverySecondRow = true, .boxedHandIn = true};

}  // namespace

PageGroup ShowGuildMonstersPage(const PageParams& params) {
    return GameUtils::FramedOrFetching(::GamePages::GuildJobsContent(params, kLook));
}

PageGroup ShowGuildMonsterSummonPage(const PageParams& params) {
    // Takes no look, so a change to kLook reaches only the list and the work screen.
    return GameUtils::FramedOrFetching(::GamePages::JobStartContent(params));
}

PageGroup ShowGuildMonsterAttackPage(const PageParams& params) {
    return GameUtils::FramedOrFetching(::GamePages::JobWorkContent(params, kLook));
}

}  // namespace earlier::GamePages
