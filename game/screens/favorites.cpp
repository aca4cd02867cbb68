/*
 * Lists the bookmarked players from user::info, or a veil with a hint when there are none. Each
 * entry passes through FavoriteAttackable, whose answer decides whether favoriteRow gives the row
 * an attack tap, and the end of the last row then sizes the panel. Full mode decides both the
 * attacks and the arena subnav.
 */
#include "screens/favorites.hpp"

#include "engine/runtime.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "screens/opponent_detail.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kRowHeight = 28;  // the favourites sit closer than the other player lists
constexpr double kPanelTrim = 25;  // the panel stops this far above the last row's end

using records::OpponentRecord;

// The row tap is set for every favourite, the attack tap only when attack is true. The closures
// hold copies, as they outlive the entries of the page function.
GameUtils::UserRowOptions favoriteRow(const OpponentRecord& entry, bool attack) {
    GameUtils::UserRowOptions row{.button = "attack",
                                  .row_tap = [entry](const display::TouchEvent&) {
                                      OpenOpponent(entry, "scouting");
                                      return true;
                                  }};
    if (attack) {
        row.tap = [sent = entry.sent.record](const display::TouchEvent&) { user::fight(sent); };
    }
    return row;
}

// The rows under their heading; returns where the last row ends.
double addFavoriteRows(display::Group& content, const std::vector<OpponentRecord>& entries) {
    const bool fullMode = user::isFullMode();
    // Read once, so that all rows are judged against the same moment.
    const std::int64_t now = engine::runtime().clock().osTime();
    content.insert(leftText("Favorites", 15, 20, 18, true, cl_infotext));
    double y = 40;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Stripes the second, fourth and every further even row, ahead of the row itself.
        if (i % 2 == 1) {
            AddRowStripe(content, y);
        }
        const OpponentRecord& entry = entries[i];
        auto built = GameUtils::GetUserRow(
            entry, favoriteRow(entry, FavoriteAttackable(entry, fullMode, now)));
        built->setPosition(0, y);
        content.insert(built);
        y += kRowHeight;
    }
    return y;
}

}  // namespace

bool FavoriteAttackable(const OpponentRecord& favorite, bool fullMode, std::int64_t now) {
    return fullMode && !OpponentProtected(favorite, now);
}

// A favourite that can't be read is judged as the fallback record of valueOr().
bool FavoriteAttackable(const json& favorite, bool fullMode, std::int64_t now) {
    return FavoriteAttackable(records::readOpponent(favorite).valueOr(), fullMode, now);
}

PageGroup favorites(const PageParams& params) {
    const auto cached = records::readFavorites(user::info);
    if (!HoldsFetched(*params, cached.has_value(), [] { user::getFavorites(); })) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    // Relies on HoldsFetched answering true only when the has_value() it was given is true.
    const std::vector<OpponentRecord>& entries = *cached;
    auto content = display::newGroup();
    ListFrameOptions frame;
    if (user::isFullMode()) {
        frame.subnav = UserUtils::GetArenaSubnav(true);
    }
    if (entries.empty()) {
        frame.veil = GameUtils::GetNothing(
            "No Favorites Yet", "You can add favorites when you are checking out other users ",
            {.subtitle_size = 10});
    } else {
        // Three favourites end at 40 + 3 * 28 = 124, which makes the panel 99 high.
        frame.panel_height = addFavoriteRows(*content, entries) - kPanelTrim;
    }
    FrameListPage(*page, content, frame);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
