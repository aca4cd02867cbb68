/*
 * Shows an error box over a plain page. The globals are reset first, then the page is registered
 * and made current, and the box is raised last, so it belongs on top of the page it is shown with.
 */
#include "app/modal_demo.hpp"

#include "engine/display.hpp"
#include "kit/lib-game-utils.hpp"
#include "main.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

#include <string>

namespace app {
namespace {

namespace display = engine::display;

GamePages::PageGroup demoPage(const PageParams&) {
    auto page = display::newGroup();
    display::newRect(page.get(), 0, 0, gameWidth(), gameHeight())->setFillColor({40, 44, 60, 255});
    display::newRect(page.get(), 0, 0, gameWidth(), 45)->setFillColor({90, 60, 40, 255});
    page->insert(centerText("Modal test page", 160, 22, 16, true, cl_white));
    for (int row = 0; row < 6; ++row) {
        // Tops run from 70 to 370 in steps of 60. Each bar is 50 high, which leaves a gap of 10,
        // and its text sits at top + 25, halfway down.
        double top = 70 + row * 60;
        display::newRect(page.get(), 20, top, gameWidth() - 40, 50)
            ->setFillColor({60, 66, 88, 255});
        page->insert(leftText("Trinkle row " + std::to_string(row + 1), 30, top + 25, 13, false,
                              cl_infotext));
    }
    return {.group = page};
}

}  // namespace

void buildModalDemo() {
    resetGameGlobals();
    GamePages::registerPage("modal_demo", demoPage);
    GamePages::ChangePage("modal_demo");
    GameUtils::ShowError(
        "The trade could not be finished: the other player no longer has the trinkles you "
        "asked for.",
        {.title = "Trade Failed"});
}

}  // namespace app
