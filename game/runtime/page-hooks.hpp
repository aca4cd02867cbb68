#pragma once

#include <functional>
#include <memory>

#include "engine/display.hpp"
#include "runtime/hooks.hpp"
#include "runtime/page-group.hpp"

// What the layers above the router (chat, tutorial, kit) do at its steps. Start-up and the game's
// reset set them; each list runs in the order it was filled.
namespace GamePages {

struct Hooks {
    // The page's state is torn down, after its modals closed and before the indicator hides.
    HookList<> onLeave;
    // A flash image has come up in front of the new page.
    HookList<> onFlashShown;
    // The flash has faded with no modal open.
    HookList<> onFlashGone;
    // Makes the aprons the router puts in each page; none: an empty group.
    std::function<std::shared_ptr<engine::display::Group>()> makeAprons;
    // The new page is built and a tutorial step may be due on it.
    HookList<const PageGroup&> onShown;
};

// The router's hooks; resetPages empties them.
Hooks& hooks();

}  // namespace GamePages
