#pragma once

#include "pages/screens.hpp"
#include "tests/support/screen_fixture.hpp"

namespace screens_test {

// The app's screens, with recorded plain pages for the places they lead to.
inline void useAppScreens(testsupport::ScreenFixture& fixture) {
    GamePages::registerScreens();
    fixture.stubPages({"messaging", "workbench", "trophies", "trinkle_detail", "guild_warehouse"});
}

}  // namespace screens_test
