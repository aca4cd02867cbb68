#include "main.hpp"

#include "engine/runtime.hpp"
#include "lib-debug.hpp"
#include "lib/appstate.hpp"
#include "lib/pages.hpp"
#include "lib/tableView.hpp"
#include "model-content.hpp"
#include "model-user.hpp"

GlobalRegistry globalRegistry;

void resetGameGlobals() {
    globalRegistry = GlobalRegistry{};
    // Before the first page an empty page is on show, so the first change has one to destroy.
    if (engine::hasRuntime()) {
        globalRegistry.current_page = engine::display::newGroup();
    }
    GamePages::resetPages();
    tableView::reset();
    resetDebugSwitches();
    resetAppstate();
    user::reset();
    GameContent::info = nullptr;
}
