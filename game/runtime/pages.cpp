/*
 * ChangePage is the way in: under the engine's guard it hands the change either to the router in
 * use or to this file's own sequence of steps. That sequence leaves the old page, records the new
 * one, clears the old page's state, builds, decorates and slides in; its order matters because the
 * steps share the registry and one router state. GoBack trims the back stack and then takes the
 * same path. The fetch-pass functions keep a mark among the page variables and use the router's
 * change count to tell whose mark it is.
 */
#include "runtime/pages.hpp"

#include "engine/guard.hpp"
#include "engine/transition.hpp"
#include "lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/memory_debug.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-data.hpp"
#include "runtime/page-hooks.hpp"
#include "runtime/page-steps.hpp"

namespace GamePages {
namespace {

using GroupHandle = engine::display::Handle<engine::display::Group>;

struct State {
    steps::RouterState steps;
    std::shared_ptr<Router> inUse;
};

// Built at the first call, so a page registered during static initialisation finds it ready
// whatever the order of the source files.
State& state() {
    static State state;
    return state;
}

steps::RouterState& router() {
    return state().steps;
}

void printBackStack() {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : globalRegistry.backtrack_registry) {
        entries.push_back({{"page_name", entry.page_name}, {"params", *entry.params}});
    }
    rdump(entries);
}

// The name is a copy: callers pass the registry's own current_page_name, which changes here.
void change(std::string name, PageParams params) {
    steps::RouterState& state = router();
    // The number of this change goes to keepBuilt after the build, which decides by it whether the
    // built page still goes on show.
    const unsigned long serial = steps::startChange(state);
    // ChangePage lets params be null, so they pass through here before the first step that
    // dereferences them.
    params = steps::takeParams(std::move(params));
    if (auto shown = globalRegistry.current_page.lock(); shown && debug_invisible) {
        shown->setVisible(true);
    }
    if (debug_api_urls || debug_devmode) {
        print(name);
    }
    steps::decideSlide(name, *params);
    const bool keepModal = steps::keepsModal(name);
    GroupHandle oldPage = steps::leaveCurrentPage(state, *params);
    steps::updateBackStack(name, params);
    if (debug_backtrack) {
        printBackStack();
    }
    steps::tearDownPageState({.closeModal = !keepModal});
    // The registry names the new page before its builder runs, so code called during the build
    // already reads the new name and params.
    globalRegistry.current_page_name = name;
    globalRegistry.current_page_params = params;
    if (debug_devmode) {
        print(name);
    }

    PageGroup page = steps::build(state, name, params);
    // A builder is page code and may itself call ChangePage. When the built page is not kept, the
    // rest of this change is dropped, leaving current_page and the overlays as they then are.
    if (!steps::keepBuilt(state, serial, name, page)) {
        return;
    }
    steps::showFlash(state, name, *params);
    steps::addBackdrop(*page.group);
    auto aprons = steps::addAprons(*page.group);
    steps::addTutorial(page);
    if (page.fade_home) {
        // Leaving by the fade goes through ChangePage rather than change(), so the guard and a
        // router in use apply to it too.
        steps::addFadeHome(page.group, {.goHome = [] { ChangePage("home"); }});
    }
    GameUtils::CleanTempVariables();
    if (debug_memory) {
        memoryDebug::printGlobalCensus();
    }
    globalRegistry.current_page = page.group;
    GameUtils::RaiseOverlays();
    steps::markPageChanged();

    steps::bringIn(state, page.group, oldPage, aprons);
    // Called once the registry holds this page as current and bringIn has run, so a callback that
    // looks up the page finds it. The local `page` still owns the group if the callback changes
    // page.
    if (page.loadingCallback) {
        page.loadingCallback();
    }
    if (debug_invisible) {
        page.group->setVisible(false);
    }
}

}  // namespace

void registerPage(const std::string& name, PageBuilder builder) {
    steps::addBuilder(router(), name, std::move(builder));
}

void registerPages(PageTable table) {
    steps::addBuilders(router(), table);
}

void ChangePage(const std::string& name, PageParams params) {
    engine::guarded([&] {
        // A copy: the router may be replaced by a change it makes.
        if (auto other = state().inUse) {
            other->change(name, std::move(params));
        } else {
            change(name, std::move(params));
        }
    });
}

// Here params must not be null, unlike in ChangePage, since the mark is written into them first.
void GoBack(std::string name, PageParams params) {
    (*params)["backtracking"] = true;
    auto& stack = globalRegistry.backtrack_registry;
    // With home and trade on the stack, going back drops trade and leaves home on top before the
    // change starts. An empty stack is left alone and the named page still opens.
    if (!stack.empty()) {
        stack.pop_back();
    }
    ChangePage(name, std::move(params));
}

// The pointer leads into the stack itself, so it holds only until the stack next changes. With two
// entries it is the first; with one or none it is null.
const BacktrackEntry* PageBelow() {
    const auto& stack = globalRegistry.backtrack_registry;
    return stack.size() >= 2 ? &stack[stack.size() - 2] : nullptr;
}

// Passing null gives the changes back to this file's own steps.
void useRouter(std::shared_ptr<Router> router) {
    state().inUse = std::move(router);
}

std::shared_ptr<Router> routerInUse() {
    return state().inUse;
}

bool PageSlidingIn() {
    return engine::transition::isRunning(router().slideIn);
}

void resetPages() {
    // The timers and transitions of the page on show would otherwise run on after a reset.
    steps::cancelPageHandles();
    state() = State{};
    hooks() = Hooks{};
}

}  // namespace GamePages

namespace GamePages {
namespace {

constexpr const char* kFetchParent = "_fetch_pass_parent";
// The change that showed the marked page, once its own fetch has taken the mark; the page
// variables go with every change, so a ticket of an earlier page never matches.
constexpr const char* kFetchTicket = "_fetch_pass_ticket";

}  // namespace

void MarkFetchPass(const std::string& parent) {
    auto& values = globalRegistry.registeredPageVariables.values;
    values[kFetchParent] = parent;
    // A new mark starts without a ticket, so the next request can take it even if an earlier mark
    // on the same page was already taken.
    values.erase(kFetchTicket);
}

// The first request after a mark stores the current change count as its ticket: during change 7 it
// gets 7, and a second request finds the 7 in place and gets nothing.
std::optional<unsigned long> TakeFetchPass() {
    auto& values = globalRegistry.registeredPageVariables.values;
    if (!field(values, kFetchParent).is_string() || !field(values, kFetchTicket).is_null()) {
        return std::nullopt;
    }
    values[kFetchTicket] = router().changes;
    return router().changes;
}

bool LeaveFetchPass(unsigned long ticket) {
    const auto& values = globalRegistry.registeredPageVariables.values;
    const auto& parent = field(values, kFetchParent);
    if (!parent.is_string() || field(values, kFetchTicket) != ticket) {
        return false;
    }
    // The parent right below still holds what it showed: a fresh visit would fetch it again.
    if (const BacktrackEntry* below = PageBelow(); below && below->page_name == parent) {
        GoBack(below->page_name, below->params);
    } else {
        // The name is copied out of the page variables first, because the change clears them while
        // it still needs the name.
        ChangePage(parent.get<std::string>());
    }
    return true;
}

}  // namespace GamePages
