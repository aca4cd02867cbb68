#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/page-steps.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

// The earlier screens' page router: the screens of one fixed table, no back stack, a tab bar
// rebuilt with every page, and the splash's loading steps run without a new page.
namespace earlier::GamePages {

using ::GamePages::PageEntry;
using ::GamePages::PageGroup;
using ::GamePages::PageTable;

// Where this router's changes part from the live router's, whose steps it runs.
struct RouterProfile {
    // Pages shown without the tab bar (the one on show stays).
    std::set<std::string> withoutNavBar = {"splash", "new_user"};
    // Other names callers open a page of the table by.
    std::map<std::string, std::string> aliases = {{"mainpage", "main"}, {"userlist", "user_list"}};
    // Members written into the caller's params before the page's builder runs.
    std::map<std::string, nlohmann::json> presets = {{"leaderboard_guild", {{"mode", "guilds"}}}};
    ::GamePages::steps::SlideRuleOptions slideRule = {.splashSlides = true};
    // Where a new page comes to rest.
    double restX = -2;
};

// Makes this router the one every change goes through (also the models' and the kit's), serving
// the table's screens, until resetGameGlobals.
void UseRouter(PageTable table, RouterProfile profile = {});

struct PagesState {
    // While the splash runs its loading steps, a change only shows the status and runs the next
    // step.
    bool doing_callbacks = false;
};
PagesState& pagesState();

// Shows the page. While the splash runs its loading steps (pagesState().doing_callbacks) it
// only shows the params' `status` on the loading picture and runs the callback. A name outside
// the table changes nothing. Runs under the guard: a failure, or this router not in use, ends
// with a report and never reaches the caller.
void ChangePage(const std::string& name, PageParams params = nullptr,
                std::function<void()> callback = {});

}  // namespace earlier::GamePages
