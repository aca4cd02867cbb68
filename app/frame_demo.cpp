/*
 * Shows a home page built from fixed player data. The entry point fills the user record first,
 * then registers the page builder under a route name and changes to that route, so the record is
 * in place before any part of the page is built.
 */
#include "app/frame_demo.hpp"

#include "kit/frame.hpp"
#include "kit/menubar.hpp"
#include "kit/subnav.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"

namespace app {
namespace {

namespace display = engine::display;

GamePages::PageGroup framedPage(const PageParams&) {
    auto page = display::newGroup();
    page->insert(GameUtils::GetBG());
    auto panel = GameUtils::GetItemsBG(200);
    page->insert(panel);
    panel->setPosition(5, 90);
    const char* rows[] = {"Equipped trinkles", "Duffle bag", "Workbench"};
    double y = 120;
    // The three rows land at y 120, 160 and 200.
    for (const char* row : rows) {
        page->insert(leftText(row, 30, y, 16, true));
        y += 40;
    }
    // Inserted last, so the strip and both bars draw in front of the panel and its rows.
    page->insert(UserUtils::GetArenaSubnav(true));
    page->insert(GameUtils::GetTopBar());
    page->insert(GameUtils::GetButtonBar());
    return {.group = page};
}

}  // namespace

void buildFrameDemo() {
    user::info = {
        {"data",
         {{"money", 48250},
          {"energy", 7},
          {"energy_max", 10},
          {"energy_nexttick", 42},
          {"mode", 1}}},
        {"items_equipped",
         {{"1", {{"id", 1}, {"location", "equipped"}, {"attack", 120}, {"defense", 35}}},
          {"2", {{"id", 2}, {"location", "equipped"}, {"attack", 60}, {"defense", 98}}}}}};
    GamePages::registerPage("home", framedPage);
    GamePages::ChangePage("home");
}

}  // namespace app
