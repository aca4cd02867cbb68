/*
 * Starts a fresh map visit and stacks its page from back to front: background, darkness, console,
 * the debug overlay where it is on, movement pad and top bar. The map goes to the user model
 * first, and the helpers then draw into the page and store what they drew in the views of the
 * shared darkRakkleState. Each user:: call that follows a helper relies on the views that helper
 * has just filled, so the pairs must keep their order. A visit number ties those views to their
 * page, so that destroying an old page does not clear the views of a newer one.
 */
#include "earlier/darkrakkle.hpp"

#include "earlier/dark-map.hpp"
#include "earlier/nav-bar.hpp"
#include "earlier/user-darkrakkle.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/rarity.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/records/earlier.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kTile = GameUtils::kMapTile;

constexpr double kConsoleHeight = 60;
constexpr double kConsoleLineStep = 15;

// A ground whose configured colour is no array, or is too short, gets 0 for the channels it lacks,
// so a ground without a colour is drawn opaque black. The configured numbers must lie within 0 to
// 255, as the cast does not clamp them.
display::Color groundColor(const std::string& ground) {
    const json& rgb = field(field(game_config, "colors"), ground);
    auto part = [&](std::size_t i) {
        return static_cast<std::uint8_t>(rgb.is_array() && i < rgb.size() ? num(rgb[i]) : 0);
    };
    return {part(0), part(1), part(2), 255};
}

void addDarkness(display::Group& page, user::DarkRakkleViews& views) {
    views.bg = display::newRect(&page, 0, 0, gameWidth(), gameHeight());
}

void addConsole(display::Group& page, user::DarkRakkleViews& views) {
    auto console = display::newGroup(&page);
    // The console sits on the tab bar, its lines clear of it.
    const double top = gameHeight() - GameUtils::kNavBarHeight - kConsoleHeight;
    display::newRect(console.get(), 0, top, gameWidth(), kConsoleHeight)
        ->setFillColor({0, 0, 0, 255});
    // The three lines stand 15, 30 and 45 below the console's top, which leaves 15 free at either
    // end of its 60. They are kept under the names "line1" to "line3".
    for (int i = 1; i <= 3; ++i) {
        auto line = display::newText(console.get(), "", gameWidth() / 2, top + kConsoleLineStep * i,
                                     display::kSystemFont, 11);
        line->setColor({255, 255, 255, 255});
        console->setRef("line" + std::to_string(i), line);
    }
    views.console = console;
}

void addTile(display::Group& overlay, const records::MapTile& tile, user::DarkRakkleViews& views) {
    const int x = tile.x;
    const int y = tile.y;
    auto square = display::newRect(&overlay, kTile * x, kTile * y, kTile, kTile);
    square->setFillColor(groundColor(tile.ground));
    square->setStrokeColor({0, 0, 0, 255});
    square->setStrokeWidth(1);
    if (tile.item) {
        square->setStrokeWidth(4);
        if (auto colour = ::GameUtils::GetRarityColor(tile.item->rarity)) {
            square->setStrokeColor(colour->color());
        }
    }
    const std::string key = GameUtils::tile_string(x, y);
    auto label = display::newText(&overlay, key, kTile * x + kTile / 2, kTile * y + kTile / 2,
                                  display::kSystemFont, 8);
    label->setColor({0, 0, 0, 255});
    views.tiles[key] = square;
}

// Both marks start at the overlay's origin, and placeDarkRakkleMarks moves them once the page has
// built them.
void addMarks(display::Group& overlay, user::DarkRakkleViews& views) {
    auto mark = display::newRect(&overlay, 0, 0, kTile / 2, kTile / 2);
    mark->setFillColor({250, 0, 0, 255});
    views.user = mark;
    auto facing = display::newRect(&overlay, 0, 0, kTile / 4, kTile / 4);
    facing->setFillColor({250, 150, 150, 255});
    views.user_direction = facing;
}

void addOverlay(display::Group& page, user::DarkRakkleViews& views) {
    auto overlay = display::newGroup(&page);
    // The tiles come from the player record and not from the caller, so setDarkRakkle must have
    // stored the new map before this runs.
    const records::DarkRakkle place = records::readDarkRakkle(::user::info).valueOr();
    for (const auto& [key, tile] : place.map.tiles) {
        addTile(*overlay, tile, views);
    }
    // The marks come after the tiles so that they are drawn over them.
    addMarks(*overlay, views);
}

// Leaving the page ends its loop; a later visit's views stay.
void endWithPage(display::Group& page, const json& map, unsigned long visit) {
    // The map is captured by value, so this page stops its own ambient loop even when another map
    // has been generated since. If visit 5 has replaced the views before the page of visit 4 goes,
    // the numbers differ and the views of 5 are kept.
    page.onDestroy([map, visit] {
        GameUtils::StopAmbient(map);
        if (user::darkRakkleState().darkrakkle &&
            user::darkRakkleState().darkrakkle->visit == visit) {
            user::darkRakkleState().darkrakkle.reset();
        }
    });
}

// Counts on from the views still held, and starts again at 1 once they have been cleared.
unsigned long nextVisit() {
    return user::darkRakkleState().darkrakkle ? user::darkRakkleState().darkrakkle->visit + 1 : 1;
}

}  // namespace

PageGroup ShowDarkrakklePage(const PageParams&) {
    ::GamePages::NewSelections({"selected_rakkled", "selected_equipped"});
    auto page = display::newGroup();
    page->insert(::GameUtils::GetBG());
    json map = GameUtils::GenerateMap();
    const unsigned long visit = nextVisit();
    // Generating the map has already started its sound, so the clean-up is tied to the page before
    // anything else is built.
    endWithPage(*page, map, visit);
    // Fresh views replace any left by an earlier page; the helpers below dereference them, so this
    // must come first.
    user::darkRakkleState().darkrakkle = user::DarkRakkleViews{.visit = visit};
    user::setDarkRakkle(map);
    addDarkness(*page, *user::darkRakkleState().darkrakkle);
    user::setDarkRakkleBG();
    addConsole(*page, *user::darkRakkleState().darkrakkle);
    user::setDarkRakkleConsole();
    if (debug_map) {
        addOverlay(*page, *user::darkRakkleState().darkrakkle);
        user::placeDarkRakkleMarks();
    }
    page->insert(GameUtils::GetMovementControls());
    page->insert(::GameUtils::GetTopBar());
    return {.group = page};
}

}  // namespace earlier::GamePages
