#pragma once

#include "engine/display.hpp"
#include "runtime/registry.hpp"

#include <memory>
#include <string>
#include <vector>

// The bottom menu bar: image tabs to the game's main areas, rebuilt with every page.
namespace GameUtils {

// The tabs shown, left to right: home, rakkle, arena (full mode), chat, guild (full mode), more.
std::vector<std::string> GetButtonBarTabs();

// The page a tap on the tab opens from the page on show, with its params; an empty name when
// the tab's page is already on show.
struct TabTarget {
    std::string page_name;
    PageParams params;
};
// Where the earlier tab bar parts from this bar: it opens a tab's page also when it is on show,
// opens rakkle for a beginner without a search as for anyone, and opens the hall from the hall.
struct TabRules {
    bool nothingWhenShown = true;
    bool beginnerSearches = true;
    bool listFromHall = true;
};
TabTarget GetButtonBarTarget(const std::string& tab, const TabRules& rules = {});

// The bar, its bottom left corner at (0, gameHeight()); callers insert it last.
std::shared_ptr<engine::display::Group> GetButtonBar();
// Where the bar's tabs begin on this device: what must show unscrolled stays above it.
double ButtonBarTop();

}  // namespace GameUtils
