/*
 * Draws the six-tab bar at the bottom of the screen and answers which tab a page belongs to and
 * what a tab opens. One table drives it all: the page name picks the selected tab, and the tab's
 * menu bar name is handed to the live menu bar to find the target. The finished bar is kept in
 * shared state, so that a later page can reach and remove it.
 */
#include "earlier/nav-bar.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "engine/layout.hpp"
#include "kit/buttons.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

namespace earlier::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kDesignWidth = 320;

struct Tab {
    std::string_view label;
    // The menu bar's tab whose target this one opens.
    std::string_view menuTab;
    // The pages it is marked selected on.
    std::array<std::string_view, 2> pages;
};

// The order here is the order on screen, and the number of entries sets the tab width. The labels
// double as keys for tabOf, so they must stay distinct.
constexpr Tab kTabs[] = {
    {"Home", "home", {"home"}},
    {"Rakkle", "rakkle", {"rakkle"}},
    {"Arena", "arena", {"arena"}},
    {"Talk", "chat", {"talk"}},
    {"Guilds", "guild", {"guild_detail", "guild_list"}},
    {"More", "more", {"main", "webview"}},
};

constexpr ::GameUtils::TabRules kRules = {
    .nothingWhenShown = false, .beginnerSearches = false, .listFromHall = false};

// Null for a label that is not in the table.
const Tab* tabOf(std::string_view label) {
    auto it = std::ranges::find(kTabs, label, &Tab::label);
    return it == std::end(kTabs) ? nullptr : &*it;
}

bool swallow(const display::TouchEvent&) {
    return true;
}

void addTab(display::Group& bar, const Tab& tab, double left, double top, bool selected) {
    // An equal share of the 320-unit design width, about 53.3 for six tabs. The left positions
    // come from SetNavBar in screen units instead.
    const double width = kDesignWidth / std::size(kTabs);
    auto button = ::GameUtils::GetButton(std::string(tab.label), width, kNavBarHeight,
                                         {.color = selected ? "cool" : "", .shiny_mode = false});
    // The recolouring takes the button's child 1 to be its text, so it depends on the order in
    // which GetButton adds its children.
    if (selected) {
        // The cool look's pale blue label is faint on its blue at a tab's small size.
        std::static_pointer_cast<display::Text>(button->child(1))->setColor(cl_white.color());
    }
    bar.insert(button);
    button->setPosition(left, top);
    button->addEventListener("tap", [label = std::string(tab.label)](const display::TouchEvent&) {
        // The target is worked out at the tap, not when the bar is built, so it follows the state
        // at that moment.
        auto target = NavBarTarget(label);
        ::GamePages::ChangePage(target.page_name, target.params);
        return true;
    });
}

}  // namespace

std::string NavBarSelected(const std::string& page) {
    for (const Tab& tab : kTabs) {
        if (std::ranges::find(tab.pages, page) != tab.pages.end()) {
            return std::string(tab.label);
        }
    }
    return "";
}

::GameUtils::TabTarget NavBarTarget(const std::string& label) {
    const Tab* tab = tabOf(label);
    if (!tab) {
        return {};
    }
    return ::GameUtils::GetButtonBarTarget(std::string(tab->menuTab), kRules);
}

std::shared_ptr<display::Group> SetNavBar() {
    auto bar = display::newGroup();
    engine::layout::mark(*bar, engine::layout::Role::Band, "tab bar");
    const double top = gameHeight() - kNavBarHeight;
    // The strip goes in before the tabs, so they are drawn over it.
    auto strip = display::newRect(bar.get(), 0, top, gameWidth(), kNavBarHeight);
    strip->setFillColor({0, 0, 0, 255});
    strip->addEventListener("tap", swallow);
    strip->addEventListener("touch", swallow);
    const std::string selected = NavBarSelected(globalRegistry.current_page_name);
    // On a screen 320 units wide the step is about 53.3, which puts the third tab's left edge near
    // 106.7.
    const double step = gameWidth() / std::size(kTabs);
    for (std::size_t k = 0; k < std::size(kTabs); ++k) {
        addTab(*bar, kTabs[k], static_cast<double>(k) * step, top, kTabs[k].label == selected);
    }
    navBarState().nav_bar = bar;
    return bar;
}

NavBarState& navBarState() {
    static NavBarState state;
    return state;
}

}  // namespace earlier::GameUtils
