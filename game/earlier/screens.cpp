/*
 * Ties each page name to the function that builds it, in one table that is handed to UseRouter
 * through screens(). The router swaps an alias for its real name before looking here, so
 * "mainpage" and "userlist" need no rows of their own, but their targets "main" and "user_list"
 * do. A name without a row makes the change fail before the page on show is taken down. The two
 * leaderboard names can share a builder because the router writes the mode "guilds" into the
 * params of "leaderboard_guild" first.
 */
#include "earlier/screens.hpp"

#include <vector>

#include "earlier/achievements.hpp"
#include "earlier/arena.hpp"
#include "earlier/favorites.hpp"
#include "earlier/fight_history.hpp"
#include "earlier/guild_jobs.hpp"
#include "earlier/guild_list.hpp"
#include "earlier/guild_lounge.hpp"
#include "earlier/home.hpp"
#include "earlier/leaderboard.hpp"
#include "earlier/mainpage.hpp"
#include "earlier/manage_messages.hpp"
#include "earlier/manage_trades.hpp"
#include "earlier/message_detail.hpp"
#include "earlier/messaging.hpp"
#include "earlier/new_user.hpp"
#include "earlier/opponent_detail.hpp"
#include "earlier/rakkle.hpp"
#include "earlier/settings.hpp"
#include "earlier/splash.hpp"
#include "earlier/store.hpp"
#include "earlier/talk.hpp"
#include "earlier/trade_detail.hpp"
#include "earlier/trade_messaging.hpp"
#include "earlier/trinkle_history.hpp"
#include "earlier/trophies.hpp"
#include "earlier/trophies_featured.hpp"
#include "earlier/user_list.hpp"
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
    {"settings", ShowSettingsPage},
    {"messaging", ShowMessagingPage},
    {"trade_messaging", ShowTradeMessagingPage},
    {"manage_messages", ShowMessageManagementPage},
    {"manage_trades", ShowTradeManagementPage},
    {"trade_detail", ShowTradeDetailPage},
    {"message_detail", ShowMessageDetailPage},
    {"trinkle_history", ShowTrinkleHistoryPage},
    {"trophies", ShowTrophiesPage},
    {"trophies_featured", ShowFeaturedTrophiesPage},
    {"store", ShowStorePage},
    {"guild_monsters", ShowGuildMonstersPage},
    {"guild_monster_summon", ShowGuildMonsterSummonPage},
    {"guild_monster_attack", ShowGuildMonsterAttackPage},
    {"guild_forum", ShowGuildForumPage},
    {"guild_thread", ShowGuildThreadPage},
    {"rakkle", ShowRakklePage},
    {"rakkle_travel", ShowRakkleTravelPage},
    {"arena", ShowArenaPage},
    {"favorites", ShowFavoritesPage},
    {"user_list", ShowUserListPage},
    {"leaderboard", ShowLeaderboardPage},
    {"leaderboard_guild", ShowLeaderboardPage},
    {"leaderboard_strength", ShowLeaderboardStrengthPage},
    {"achievements", ShowAchievementsPage},
    {"guild_list", ShowGuildListPage},
    {"opponent_detail", ShowOpponentDetailPage},
    {"fight_history", ShowFightHistoryPage},
};

}  // namespace

// The table is a vector filled while the program's static objects are set up, so call this after
// startup has reached main, not from another file's static initialiser.
PageTable screens() {
    return kScreens;
}

}  // namespace earlier::GamePages
