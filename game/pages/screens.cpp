#include "pages/screens.hpp"

#include "lib/pages.hpp"
#include "pages/achievements.hpp"
#include "pages/guild_detail.hpp"
#include "pages/guild_list.hpp"
#include "pages/home.hpp"
#include "pages/leaderboard.hpp"
#include "pages/leaderboard_strength.hpp"
#include "pages/new_user.hpp"
#include "pages/opponent_detail.hpp"
#include "pages/rakkle.hpp"
#include "pages/splash.hpp"
#include "pages/store.hpp"
#include "pages/trinkle_detail.hpp"
#include "pages/trinkle_history.hpp"
#include "pages/trophies.hpp"
#include "pages/trophies_featured.hpp"
#include "pages/user_list.hpp"
#include "pages/workbench.hpp"

namespace GamePages {
namespace {

constexpr PageEntry kScreens[] = {
    {"splash", splash},
    {"new_user", new_user},
    {"home", home},
    {"rakkle", rakkle},
    {"trinkle_detail", trinkle_detail},
    {"trinkle_history", trinkle_history},
    {"leaderboard", leaderboard},
    {"leaderboard_strength", leaderboard_strength},
    {"user_list", user_list},
    {"workbench", workbench},
    {"trophies", trophies},
    {"trophies_featured", trophies_featured},
    {"store", store},
    {"achievements", achievements},
    {"opponent_detail", opponent_detail},
    {"guild_detail", guild_detail},
    {"guild_list", guild_list},
};

}  // namespace

void registerScreens() {
    registerPages(kScreens);
}

}  // namespace GamePages
