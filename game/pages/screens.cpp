#include "pages/screens.hpp"

#include "lib/pages.hpp"
#include "pages/home.hpp"
#include "pages/new_user.hpp"
#include "pages/splash.hpp"

namespace GamePages {
namespace {

constexpr PageEntry kScreens[] = {
    {"splash", splash},
    {"new_user", new_user},
    {"home", home},
};

}  // namespace

void registerScreens() {
    registerPages(kScreens);
}

}  // namespace GamePages
