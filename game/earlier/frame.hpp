#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "engine/display.hpp"
#include "kit/conventions.hpp"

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

struct MenuPageOptions {
    double bottom = 120;                // room left after the end of the content
    engine::display::ObjectPtr veil;    // the empty state, behind the list
    engine::display::ObjectPtr subnav;  // in front of the top bar
};
// The page of a menu or a list, framed by FrameListScreen under `scroll_offset`: the background,
// the veil, the content as the one row of a list view, the top bar and the strip; the content is
// the page's scroll group.
GamePages::PageGroup FrameMenuPage(const std::shared_ptr<engine::display::Group>& content,
                                   const MenuPageOptions& options = {});

// Where a list page's heading stands and where its box of rows begins.
inline constexpr double kListHeadingY = 20;
inline constexpr double kListTop = 40;

// A list page's heading: 15 pt bold in the header text colour on a light plate, at x 20, its
// middle at y.
void AddListHeading(engine::display::Group& content, const std::string& text,
                    double y = kListHeadingY);

// A row's cell `height` high, outlined when stroked, with the row in it.
std::shared_ptr<engine::display::Group> RowCell(const engine::display::ObjectPtr& row,
                                                double height, bool stroke);

struct ListRow {
    std::string label;
    std::string subtitle;
    bool unread = false;
    bool arrow = true;
    std::function<void()> tap;  // empty: the row takes no tap
};
// A bordered box of text rows (GameUtils::GetTextItemRow) from kListTop, each `height` high and
// every second one outlined; a row's tap acts at once.
void AddTextRowBox(engine::display::Group& content, double height,
                   const std::vector<ListRow>& rows);

// The bottom padding of the menus, the lists and the pages of rows.
inline constexpr double kRowsPageBottom = 130;

// A page of the heading and the box of rows, framed as a menu page.
GamePages::PageGroup FrameRowsPage(const std::string& heading, double height,
                                   const std::vector<ListRow>& rows);

// A list page with nothing to list: the empty-state veil with the title and the subtitle.
GamePages::PageGroup FrameEmptyPage(const std::string& title, const std::string& subtitle);

// The page of a screen that fetches first, while its data is fetched: only the background.
using ::GamePages::BackgroundPage;

// The page of a screen that fetches first: BackgroundPage while there is no content yet, then
// the content framed as a menu page with the list screens' bottom padding of 150.
GamePages::PageGroup FramedOrFetching(const std::shared_ptr<engine::display::Group>& content);

}  // namespace earlier::GameUtils
