#pragma once

#include <memory>
#include <string>

#include "engine/display.hpp"
#include "kit/menubar.hpp"

// The earlier screens' tab bar, which their router rebuilds with every page.
namespace earlier::GameUtils {

// The tabs, left to right: "Home", "Rakkle", "Arena", "Talk", "Guilds", "More".
// The label of the tab marked selected on the page, or "" when none is.
std::string NavBarSelected(const std::string& page);
// What the tab with the label opens from the page on show.
::GameUtils::TabTarget NavBarTarget(const std::string& label);

// The bar's height: what a page draws over the bottom of the screen stays above it.
inline constexpr double kNavBarHeight = 45;

// The bar, kNavBarHeight units high across the bottom of the screen over a strip that swallows taps
// and touches; kept in navBarState().nav_bar.
std::shared_ptr<engine::display::Group> SetNavBar();

struct NavBarState {
    // The bar outlives the pages it was built with.
    engine::display::Handle<engine::display::Group> nav_bar;
};
NavBarState& navBarState();

}  // namespace earlier::GameUtils
