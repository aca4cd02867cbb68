/*
 * Assigns default-built values over the shared states, so references already held to them stay
 * valid.
 */
#include "earlier/reset-globals.hpp"

#include "earlier/nav-bar.hpp"
#include "earlier/pages.hpp"
#include "earlier/user-darkrakkle.hpp"

namespace earlier {

void resetGlobals() {
    GameUtils::navBarState() = {};
    GamePages::pagesState() = {};
    user::darkRakkleState() = {};
}

}  // namespace earlier
