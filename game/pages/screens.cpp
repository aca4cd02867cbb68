#include "pages/screens.hpp"

#include "lib/pages.hpp"
#include "pages/home.hpp"
#include "pages/new_user.hpp"
#include "pages/splash.hpp"

namespace GamePages {

void registerScreens() {
    registerPage("splash", splash);
    registerPage("new_user", new_user);
    registerPage("home", home);
}

}  // namespace GamePages
