/*
 * Turns the opponents cached in user::info into a scrolling list of rows. When HoldsFetched
 * answers false the page is a bare background, and the callback given to it starts the request.
 * Otherwise the rows are built, framed, and the list is handed to ArenaCheckDoScroll. The scroll
 * position is shared with the rest of the game through globalRegistry.
 */
#include "screens/arena.hpp"

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kBottom = 150;

void addOpponentRows(display::Group& content,
                     const std::vector<records::OpponentRecord>& opponents) {
    double y = 35;
    for (const records::OpponentRecord& entry : opponents) {
        // Both taps capture copies, because the opponents vector belongs to arena() and is gone by
        // the time a row is tapped.
        GameUtils::UserRowOptions row{
            .tap = [sent = entry.sent.record](const display::TouchEvent&) { user::fight(sent); },
            .button = "attack",
            .row_tap =
                [entry](const display::TouchEvent&) {
                    // Must precede OpenOpponent, while this list is still the page on show.
                    GameUtils::ArenaLockTableScroll();
                    OpenOpponent(entry, "scouting");
                    return true;
                }};
        auto built = GameUtils::GetUserRow(entry, row);
        built->setPosition(0, y);
        content.insert(built);
        y += RowHeight();
    }
}

}  // namespace

PageGroup arena(const PageParams& params) {
    globalRegistry.last_table_position.reset();
    const auto opponents = records::readArenaOpponents(user::info);
    if (!HoldsFetched(*params, opponents.has_value(), [] {
            // Cleared only when a new list is requested, since an old offset means nothing among
            // other opponents.
            globalRegistry.arena_last_table_position.reset();
            user::getOpponents();
        })) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    PlayArrivalSound("sounds/Rakkle_ArenaClick.mp3", *params);
    auto content = display::newGroup();
    content->insert(leftText("Opponents", 15, 18, 15, true, cl_infotext));
    addOpponentRows(*content, *opponents);
    auto list = FrameListPage(*page, content,
                              {.bottom = kBottom, .subnav = UserUtils::GetArenaSubnav(true)});
    GameUtils::ArenaCheckDoScroll(list);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
