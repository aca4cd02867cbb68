#include "earlier/screens.hpp"

#include <vector>

#include "earlier/guild_jobs.hpp"
#include "earlier/guild_lounge.hpp"
#include "earlier/home.hpp"
#include "earlier/mainpage.hpp"
#include "earlier/new_user.hpp"
#include "earlier/splash.hpp"
#include "earlier/talk.hpp"
#include "earlier/webview.hpp"

namespace earlier::GamePages {
namespace {

// One row per page name; two names may share a builder ("leaderboard_guild" and "leaderboard").
const std::vector<PageEntry> kScreens = {
    {"splash", ShowSplashPage},
    {"new_user", ShowNewUserPage},
    {"home", ShowHomePage},
    {"main", ShowMainPage},
    {"talk", ShowTalkPage},
    {"webview", ShowWebviewPage},
    {"guild_monsters", ShowGuildMonstersPage},
    {"guild_monster_summon", ShowGuildMonsterSummonPage},
    {"guild_monster_attack", ShowGuildMonsterAttackPage},
    {"guild_forum", ShowGuildForumPage},
    {"guild_thread", ShowGuildThreadPage},
};

}  // namespace

PageTable screens() {
    return kScreens;
}

}  // namespace earlier::GamePages
