#include "earlier/frame.hpp"

#include "config-trinkle.hpp"
#include "lib-game-utils/frame.hpp"
#include "lib/general-utils.hpp"
#include "lib/loose-record.hpp"

namespace earlier::GameUtils {
namespace {

namespace display = engine::display;

// The top bar's height when the configuration names none.
constexpr double kSubnavOffset = 54;

}  // namespace

double SubnavOffset() {
    return num(field(gen_config, "subnav_offset"), kSubnavOffset);
}

double UnderTopBar() {
    return SubnavOffset() + 13;
}

void AddLogo(display::Group& content) {
    auto logo = display::newImage(&content, "images/splash_logo.png");
    logo->setScale(0.5, 0.5);
    logo->setAnchor(0.5, 0);
    logo->setPosition(gameWidth() / 2, 0);
}

std::shared_ptr<display::Group> FrameListScreen(display::Group& page,
                                                const std::shared_ptr<display::Group>& content,
                                                const ListScreen& screen) {
    page.insert(::GameUtils::GetBG());
    if (screen.veil && screen.veilUnderList) {
        page.insert(screen.veil);
    }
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
    }
    return list;
}

ListScreen UnderStrip(double bottom) {
    return {.top = 60 + SubnavOffset(), .bottom = bottom + SubnavOffset()};
}

GamePages::PageGroup FrameMenuPage(const std::shared_ptr<display::Group>& content, double bottom) {
    auto page = display::newGroup();
    FrameListScreen(*page, content,
                    {.top = num(field(gen_config, "scroll_offset")), .bottom = bottom});
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GameUtils
