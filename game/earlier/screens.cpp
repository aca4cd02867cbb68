#include "earlier/screens.hpp"

#include <vector>

#include "earlier/achievements.hpp"
#include "earlier/arena.hpp"
#include "earlier/favorites.hpp"
#include "earlier/fight_history.hpp"
#include "earlier/guild_list.hpp"
#include "earlier/home.hpp"
#include "earlier/leaderboard.hpp"
#include "earlier/mainpage.hpp"
#include "earlier/new_user.hpp"
#include "earlier/opponent_detail.hpp"
#include "earlier/rakkle.hpp"
#include "earlier/splash.hpp"
#include "earlier/talk.hpp"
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

PageTable screens() {
    return kScreens;
}

}  // namespace earlier::GamePages
