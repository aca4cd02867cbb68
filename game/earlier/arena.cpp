#include "earlier/arena.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "lib-game-utils.hpp"
#include "lib-game-utils/frame.hpp"
#include "lib/loose-record.hpp"
#include "model-user.hpp"
#include "model-user/fights.hpp"
#include "model-user/subnav.hpp"
#include "pages/conventions.hpp"
#include "pages/player_rows.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

}  // namespace

PageGroup ShowArenaPage(const PageParams& params) {
    globalRegistry.last_table_position.reset();
    auto page = display::newGroup();
    if (::GamePages::ListNeedsFetch(*params, user::info, "opponents")) {
        globalRegistry.arena_last_table_position.reset();
        page->insert(::GameUtils::GetBG());
        user::getOpponents();
        return {.group = page};
    }
    ::GamePages::PlayArrivalSound("sounds/sword.mp3", *params);
    auto content = display::newGroup();
    GameUtils::AddList(
        *content, "Opponents:", ::GamePages::ListEntries(field(user::info, "opponents")),
        [](const json& entry, std::size_t) {
            return GameUtils::PlayerRow(entry, {.attack = true,
                                                .button = "attack",
                                                .beforeOpen = ::GameUtils::ArenaLockTableScroll});
        });
    GameUtils::ListScreen screen = GameUtils::UnderStrip(140);
    screen.strips = {::UserUtils::GetArenaSubnav()};
    auto list = GameUtils::FrameListScreen(*page, content, screen);
    ::GameUtils::ArenaCheckDoScroll(list);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
