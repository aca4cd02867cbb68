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
constexpr double kListBottom = 150;

}  // namespace

double UnderTopBar() {
    return num(field(gen_config, "subnav_offset"), kSubnavOffset) + 13;
}

void AddLogo(display::Group& content) {
    auto logo = display::newImage(&content, "images/splash_logo.png");
    logo->setScale(0.5, 0.5);
    logo->setAnchor(0.5, 0);
    logo->setPosition(gameWidth() / 2, 0);
}

GamePages::PageGroup FrameMenuPage(const std::shared_ptr<display::Group>& content, double bottom) {
    auto page = display::newGroup();
    page->insert(::GameUtils::GetBG());
    auto list = tableList({{{"content", content}}}, {.padding = 0, .top = 0, .bottom = bottom});
    list->setPosition(0, num(field(gen_config, "scroll_offset")));
    page->insert(list);
    content->setRef("scroll_table", list);
    page->insert(::GameUtils::GetTopBar());
    return {.group = page, .scroll_group = content};
}

GamePages::PageGroup FramedOrFetching(const std::shared_ptr<display::Group>& content) {
    if (content) {
        return FrameMenuPage(content, kListBottom);
    }
    auto page = display::newGroup();
    page->insert(::GameUtils::GetBG());
    return {.group = page};
}

}  // namespace earlier::GameUtils
