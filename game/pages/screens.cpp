#include "pages/screens.hpp"

#include "lib/pages.hpp"
#include "pages/home.hpp"
#include "pages/leaderboard.hpp"
#include "pages/leaderboard_strength.hpp"
#include "pages/new_user.hpp"
#include "pages/rakkle.hpp"
#include "pages/splash.hpp"
#include "pages/trinkle_detail.hpp"
#include "pages/trinkle_history.hpp"
#include "pages/user_list.hpp"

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
};

}  // namespace

void registerScreens() {
    registerPages(kScreens);
}

}  // namespace GamePages
