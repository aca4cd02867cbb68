#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "engine/display.hpp"

// Where the earlier screens' parts stand on the screen, and the frame their menus share.
namespace earlier::GameUtils {

// Just under the top bar: `gen_config.subnav_offset` + 13.
double UnderTopBar();

// The game logo at half size, centred at the top of the content.
void AddLogo(engine::display::Group& content);

// The height the configuration gives the sub-navigation strip (`gen_config.subnav_offset`).
double SubnavOffset();

// Where a list screen's scrolled content stands and what stands over it.
struct ListScreen {
    double top = 0;       // the list view's top
    double bottom = 120;  // room left after the end of the content
    // The empty-state veil (::GameUtils::GetNothing), over the list and under the top bar, or
    // under the list (its heading showing over the veil) with veilUnderList.
    engine::display::ObjectPtr veil;
    bool veilUnderList = false;
    // Inserted after the top bar, in order.
    std::vector<engine::display::ObjectPtr> strips;
};
// Frames the content into the page: the background, the content as the one row of a list view,
// the veil, the top bar and the strips. Returns the group of tableList (the list view its first
// child), also kept as the content's ref `scroll_table`.
std::shared_ptr<engine::display::Group> FrameListScreen(
    engine::display::Group& page, const std::shared_ptr<engine::display::Group>& content,
    const ListScreen& screen);
// A list screen under a sub-navigation strip: the list starts 60 + subnav_offset from the top
// and keeps subnav_offset more bottom padding.
ListScreen UnderStrip(double bottom);

// The page of a menu: the background, the content as the one row of a list view with the bottom
// padding, and the top bar; the content is the page's scroll group.
GamePages::PageGroup FrameMenuPage(const std::shared_ptr<engine::display::Group>& content,
                                   double bottom);

}  // namespace earlier::GameUtils
