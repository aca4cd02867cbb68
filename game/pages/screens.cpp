#include "pages/screens.hpp"

#include "lib/pages.hpp"
#include "pages/home.hpp"
#include "pages/new_user.hpp"
#include "pages/opponent_detail.hpp"
#include "pages/rakkle.hpp"
#include "pages/splash.hpp"
#include "pages/trinkle_detail.hpp"
#include "pages/trinkle_history.hpp"

namespace GamePages {
namespace {

constexpr PageEntry kScreens[] = {
    {"splash", splash},
    {"new_user", new_user},
    {"home", home},
    {"rakkle", rakkle},
    {"trinkle_detail", trinkle_detail},
    {"trinkle_history", trinkle_history},
    {"opponent_detail", opponent_detail},
};

}  // namespace

void registerScreens() {
    registerPages(kScreens);
}

}  // namespace GamePages
