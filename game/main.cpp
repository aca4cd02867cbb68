#include "main.hpp"

#include "engine/runtime.hpp"
#include "lib/pages.hpp"
#include "model-user.hpp"

GlobalRegistry globalRegistry;

void resetGameGlobals() {
    globalRegistry = GlobalRegistry{};
    // Before the first page an empty page is on show, so the first change has one to destroy.
    if (engine::hasRuntime()) {
        globalRegistry.current_page = engine::display::newGroup();
    }
    GamePages::resetPages();
    user::info = nullptr;
}
