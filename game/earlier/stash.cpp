/*
 * Lays out the stash page from top to bottom for the signed-in player. One running y is handed by
 * reference through the list and button helpers, each of which moves it past what it drew, so the
 * order of the calls is the layout. Both selections are started before any row is built, since
 * each row is given the name of the selection it belongs to. Taps act on the player model or on
 * the current selection.
 */
#include "earlier/stash.hpp"

#include <string_view>

#include "earlier/frame.hpp"
#include "earlier/lists.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"
#include "screens/home.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kButtonHeight = 30;

// The list's rows from y, trinkles and then empty slots, in a frame as tall as all of them; y
// moves past the last.
void addList(display::Group& content, double& y, const json& items, const json& slots,
             std::string_view selection) {
    const auto rows = ::GamePages::HomeRows(items, slots);
    // The frame goes in before the rows so that it lies behind them. Its height is the row count
    // times the row height, so a null entry takes as much room as a trinkle.
    auto frame =
        ::GameUtils::GetBubbleBG(GameUtils::kBoxRowHeight * static_cast<double>(rows.size()));
    frame->setY(y);
    content.insert(frame);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool stroke = i % 2 == 1;
        auto row =
            rows[i].is_null()
                ? ::GameUtils::GetEmptyRow({.stroke = stroke, .height = GameUtils::kBoxRowHeight})
                : GameUtils::RowCell(::GamePages::ListenedTrinkleRow(rows[i], selection),
                                     GameUtils::kBoxRowHeight, stroke);
        row->setY(y);
        content.insert(row);
        y += GameUtils::kBoxRowHeight;
    }
}

// A button centred 10 below y; y moves past it.
void addButton(display::Group& content, double& y, const char* label, double width,
               void (*action)()) {
    // With y at 200 the button's top edge is at 210 and y leaves as 240.
    auto button = ::GameUtils::GetButton(label, width, kButtonHeight);
    button->setAnchor(0.5, 0);
    button->setPosition(gameWidth() / 2, y + 10);
    button->addEventListener("tap", [action](const display::TouchEvent&) {
        action();
        return true;
    });
    content.insert(button);
    y += 10 + kButtonHeight;
}

// The selection is read when the button is tapped, so it covers what is selected then, not what
// was selected when the page was built.
void moveToWarehouse() {
    GameGuild::WarehouseAdd(::GamePages::WarehouseIds(::GamePages::HomeSelected()));
}

}  // namespace

PageGroup ShowStashPage(const PageParams& params) {
    // Not when the page is built again over itself.
    if (globalRegistry.previous_page_name != globalRegistry.current_page_name) {
        ::GamePages::PlayArrivalSound("sounds/unzip.mp3", *params);
    }
    ::GamePages::NewSelections({::GamePages::kSelectedEquipped, ::GamePages::kSelectedStash});
    const records::PlayerStats player = user::face().stats;
    auto content = display::newGroup();
    GameUtils::AddListHeading(*content, "Equipped:");
    double y = GameUtils::kListTop;
    addList(*content, y, records::equippedMap(user::info), player.numslots,
            ::GamePages::kSelectedEquipped);
    addButton(*content, y, "^-- Swap --v", 120, user::swapStash);
    // The heading sits 23 below the Swap button and the bag's list starts 35 below it: from y 300,
    // heading at 323 and list at 335.
    GameUtils::AddListHeading(*content, "Duffel Bag:", y + 15 + 8);
    y += 15 + 20;
    addList(*content, y, records::stashedMap(user::info), player.stashsize,
            ::GamePages::kSelectedStash);
    if (player.guildid) {
        addButton(*content, y, "Move To Guild Warehouse", 220, moveToWarehouse);
    }
    return GameUtils::FrameMenuPage(content, {.bottom = GameUtils::kRowsPageBottom});
}

}  // namespace earlier::GamePages
