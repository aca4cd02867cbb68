/*
 * Puts pages into a common frame: a background, a scrolling list holding the caller's content, the
 * top bar, and strips over the list. FrameListScreen does the layering; FrameMenuPage supplies it
 * with the configured offset, and the rows, empty and fetching variants build on that. The
 * remaining functions draw the pieces that go into a content group, such as logo, headings and
 * boxed rows. Content has to be filled before it is framed, because its bounds are measured then.
 */
#include "earlier/frame.hpp"

#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "kit/player-rows.hpp"
#include "kit/table-list.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"

namespace earlier::GameUtils {
namespace {

namespace display = engine::display;

// The top bar's height when the configuration names none.
constexpr double kSubnavOffset = 54;
constexpr double kListBottom = 150;

// The list puts its cell's left edge at x 0: a clear band from x 0 keeps a content that starts
// further right (a heading alone) where it was drawn.
void keepLeftEdge(display::Group& content) {
    // An empty group has no top to align the band with, so it is left as it is.
    if (content.numChildren() == 0) {
        return;
    }
    const double top = content.contentBounds().yMin;
    // With no height and placed at the content's own top, the band widens the bounds to the full
    // screen without making the content taller or moving its top.
    display::newRect(&content, 0, top, gameWidth(), 0)->setFillColor({0, 0, 0, 0});
}

}  // namespace

double SubnavOffset() {
    return num(field(gen_config, "subnav_offset"), kSubnavOffset);
}

// With the fallback offset of 54 this gives 67.
double UnderTopBar() {
    return SubnavOffset() + 13;
}

void AddLogo(display::Group& content) {
    auto logo = display::newImage(&content, "images/splash_logo.png");
    logo->setScale(0.5, 0.5);
    // Anchored at the middle of its top edge, so the position below centres the logo and sets its
    // top at 0.
    logo->setAnchor(0.5, 0);
    logo->setPosition(gameWidth() / 2, 0);
}

// Later inserts are drawn over earlier ones, so the order here is the layering. A veil goes in
// before the list when the list's content must stay visible over it, and after the list when it
// should cover it; the bar and the strips follow, so scrolled rows pass beneath them.
std::shared_ptr<display::Group> FrameListScreen(display::Group& page,
                                                const std::shared_ptr<display::Group>& content,
                                                const ListScreen& screen) {
    page.insert(::GameUtils::GetBG());
    if (screen.veil && screen.veilUnderList) {
        page.insert(screen.veil);
    }
    // Must come before the list is made, as the list places the content by its left edge.
    keepLeftEdge(*content);
    auto list =
        tableList({{{"content", content}}}, {.padding = 0, .top = 0, .bottom = screen.bottom});
    list->setPosition(0, screen.top);
    page.insert(list);
    content->setRef("scroll_table", list);
    if (screen.veil && !screen.veilUnderList) {
        page.insert(screen.veil);
    }
    page.insert(::GameUtils::GetTopBar());
    for (const auto& strip : screen.strips) {
        page.insert(strip);
        // The strip's art is partly see-through: rows scrolled under it would show in its title.
        ::GameUtils::PlateBehind(strip, ::GameUtils::Plate::dark, 0);
    }
    return list;
}

// With an offset of 54, a bottom of 140 gives a list starting at 114 and a bottom inset of 194, so
// both ends follow the configured bar height.
ListScreen UnderStrip(double bottom) {
    return {.top = 60 + SubnavOffset(), .bottom = bottom + SubnavOffset()};
}

// The veil always lies under the list here, so a heading in the content stays visible over an
// empty page's notice. A null subnav adds no strip.
GamePages::PageGroup FrameMenuPage(const std::shared_ptr<display::Group>& content,
                                   const MenuPageOptions& options) {
    auto page = display::newGroup();
    ListScreen screen{.top = num(field(gen_config, "scroll_offset")),
                      .bottom = options.bottom,
                      .veil = options.veil,
                      .veilUnderList = true};
    if (options.subnav) {
        screen.strips.push_back(options.subnav);
    }
    FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

void AddListHeading(display::Group& content, const std::string& text, double y) {
    auto heading = leftText(text, 20, y, 15, true, cl_headertext);
    content.insert(heading);
    // The header colour is dark: on the dark backdrop it needs a light plate to be read.
    ::GameUtils::PlateBehind(heading, ::GameUtils::Plate::light);
}

// The frame is drawn into the cell first so that it lies behind the row.
std::shared_ptr<display::Group> RowCell(const display::ObjectPtr& row, double height, bool stroke) {
    auto cell = display::newGroup();
    ::GameUtils::GetRowFrame(*cell, height, stroke);
    cell->insert(row);
    return cell;
}

namespace {

std::shared_ptr<display::Group> listRow(const ListRow& shown, double height, bool stroke) {
    auto row = ::GameUtils::GetTextItemRow(shown.label, {.stroke = stroke,
                                                         .height = height,
                                                         .subtitle = shown.subtitle,
                                                         .hide_button = !shown.arrow});
    if (shown.unread) {
        auto dot = display::newImage(row.get(), "images/icons/unread.png");
        dot->setPosition(22, height / 2);
    }
    // A row without a tap action gets no listener, so it does not claim the tap. The action is
    // copied into the listener, since the ListRow it came from may be gone by the time of a tap.
    if (shown.tap) {
        row->addEventListener("tap", [tap = shown.tap](const display::TouchEvent&) {
            tap();
            return true;
        });
    }
    return row;
}

}  // namespace

// The box goes in first, behind its rows, and is exactly as high as they are together: three rows
// of 40 make 120, with the last starting 80 below kListTop. Every second row, beginning with the
// second, is built with a stroke.
void AddTextRowBox(display::Group& content, double height, const std::vector<ListRow>& rows) {
    auto box = ::GameUtils::GetBubbleBG(height * static_cast<double>(rows.size()));
    box->setY(kListTop);
    content.insert(box);
    double y = kListTop;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto row = listRow(rows[i], height, i % 2 == 1);
        row->setY(y);
        content.insert(row);
        y += height;
    }
}

GamePages::PageGroup FrameRowsPage(const std::string& heading, double height,
                                   const std::vector<ListRow>& rows) {
    auto content = display::newGroup();
    AddListHeading(*content, heading);
    AddTextRowBox(*content, height, rows);
    return FrameMenuPage(content, {.bottom = kRowsPageBottom});
}

GamePages::PageGroup FrameEmptyPage(const std::string& title, const std::string& subtitle) {
    return FrameMenuPage(display::newGroup(), {.bottom = kRowsPageBottom,
                                               .veil = ::GameUtils::GetNothing(title, subtitle)});
}

// A null content means there is nothing to show yet, so the bare background stands in for the
// page.
GamePages::PageGroup FramedOrFetching(const std::shared_ptr<display::Group>& content) {
    if (content) {
        return FrameMenuPage(content, {.bottom = kListBottom});
    }
    return BackgroundPage();
}

}  // namespace earlier::GameUtils
