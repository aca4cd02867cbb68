#pragma once

#include <memory>

#include "earlier/pages.hpp"
#include "engine/display.hpp"

// Where the earlier screens' parts stand on the screen, and the frame their menus share.
namespace earlier::GameUtils {

// Just under the top bar: `gen_config.subnav_offset` + 13.
double UnderTopBar();

// The game logo at half size, centred at the top of the content.
void AddLogo(engine::display::Group& content);

// The page of a menu: the background, the content as the one row of a list view with the bottom
// padding, and the top bar; the content is the page's scroll group.
GamePages::PageGroup FrameMenuPage(const std::shared_ptr<engine::display::Group>& content,
                                   double bottom);

// The page of a screen that fetches first: only the background while there is no content yet,
// then the content framed as a menu page with the list screens' bottom padding of 150.
GamePages::PageGroup FramedOrFetching(const std::shared_ptr<engine::display::Group>& content);

}  // namespace earlier::GameUtils
