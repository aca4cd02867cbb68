/*
 * Lists the players in the stored favourites, or shows a notice when there are none. HoldsFetched
 * decides whether the stored list may be shown and is handed the request that fetches it; until
 * then a bare background page is returned. The rows go into a content group that FrameListScreen
 * puts in a scrolling list under the arena strip.
 */
#include "earlier/favorites.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "engine/runtime.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"
#include "screens/favorites.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// The attack option stays on for a protected player too; protection changes just the button's
// name, which is then empty.
std::shared_ptr<display::Group> favoriteRow(const records::OpponentRecord& entry,
                                            std::int64_t now) {
    // The button is asked for in beginner and full mode alike.
    const bool unprotected = ::GamePages::FavoriteAttackable(entry, true, now);
    return GameUtils::PlayerRow(entry.sent.record,
                                {.attack = true, .button = unprotected ? "attack" : ""});
}

}  // namespace

PageGroup ShowFavoritesPage(const PageParams& params) {
    const auto favorites = records::readFavorites(user::info);
    if (!::GamePages::HoldsFetched(*params, favorites.has_value(), [] { user::getFavorites(); })) {
        return GameUtils::BackgroundPage();
    }
    auto page = display::newGroup();
    const std::vector<records::OpponentRecord>& entries = *favorites;
    auto content = display::newGroup();
    GameUtils::ListScreen screen = GameUtils::UnderStrip(140);
    if (entries.empty()) {
        screen.veil = ::GameUtils::GetNothing(
            "No Favorites Yet", "You can add favorites when you are checking out other users ",
            {.subtitle_size = 10});
    } else {
        // One clock reading serves the whole list, so every row's protection is judged at the same
        // moment.
        const std::int64_t now = engine::runtime().clock().osTime();
        // Row i of the sent records is matched to entries[i], so both must keep the same order.
        // The entries are captured by reference and live only as long as this call.
        GameUtils::AddList(
            *content, "Favorites:", records::sentRecords(entries),
            [now, &entries](const json&, std::size_t i) { return favoriteRow(entries[i], now); });
    }
    screen.strips = {::UserUtils::GetArenaSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
