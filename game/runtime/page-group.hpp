#pragma once

#include <functional>
#include <memory>
#include <span>

#include "engine/display.hpp"
#include "runtime/registry.hpp"

// What a screen hands the router, shared by the router and its steps.
namespace GamePages {

// What a page builder returns: the page's display group and what the router reads of it.
struct PageGroup {
    std::shared_ptr<engine::display::Group> group;
    // A list screen's content group inside its list view. The router hands it on to the tutorial
    // as the page group's ref `scroll_group`; its ref `scroll_table` is the group of tableList,
    // whose list view a tutorial step may scroll.
    engine::display::Handle<engine::display::Group> scroll_group;
    // Fade the page to black and go to home.
    bool fade_home = false;
    bool _tutorial_not_allowed = false;
    // Called once the page is in place (the splash page chains its loading steps through it).
    std::function<void()> loadingCallback;
};

using PageBuilder = std::function<PageGroup(const PageParams& params)>;

// One generation's screens: each page name with the builder of its screen module.
struct PageEntry {
    const char* name;
    PageGroup (*builder)(const PageParams& params);
};
using PageTable = std::span<const PageEntry>;

}  // namespace GamePages
