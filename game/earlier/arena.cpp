/*
 * Shows the opponents held in the user record, or a bare background page when HoldsFetched turns
 * the visit down. Two scroll positions are involved: the general one is dropped on every call, the
 * arena's own only when new opponents are requested, so it can outlast a rebuild of the page.
 */
#include "earlier/arena.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

}  // namespace

PageGroup ShowArenaPage(const PageParams& params) {
    globalRegistry.last_table_position.reset();
    const auto opponents = records::readArenaOpponents(user::info);
    // This return must cover the case of no opponents read, because the optional is dereferenced
    // below without another test.
    if (!::GamePages::HoldsFetched(*params, opponents.has_value(), [] {
            globalRegistry.arena_last_table_position.reset();
            user::getOpponents();
        })) {
        return GameUtils::BackgroundPage();
    }
    auto page = display::newGroup();
    ::GamePages::PlayArrivalSound("sounds/sword.mp3", *params);
    auto content = display::newGroup();
    GameUtils::AddList(*content, "Opponents:", records::sentRecords(*opponents),
                       [](const json& entry, std::size_t) {
                           return GameUtils::PlayerRow(
                               entry, {.attack = true,
                                       .button = "attack",
                                       .beforeOpen = ::GameUtils::ArenaLockTableScroll});
                       });
    GameUtils::ListScreen screen = GameUtils::UnderStrip(140);
    screen.strips = {::UserUtils::GetArenaSubnav()};
    // ArenaCheckDoScroll works on the list that framing returns, so it can only come after this
    // call.
    auto list = GameUtils::FrameListScreen(*page, content, screen);
    ::GameUtils::ArenaCheckDoScroll(list);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
