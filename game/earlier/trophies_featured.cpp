/*
 * Shows the featured trophies of one player, reusing the trophy list of the trophy case page.
 * Unlike that page it reads its rows from the page's own params, under `trophies`, and not from
 * the player record. The owner's id is settled first, since the fetch, and the text shown when
 * there are no rows, both depend on it.
 */
#include "earlier/trophies_featured.hpp"

#include "earlier/frame.hpp"
#include "earlier/trophies.hpp"
#include "kit/frame.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/trophies.hpp"
#include "screens/trophies_featured.hpp"

namespace earlier::GamePages {

PageGroup ShowFeaturedTrophiesPage(const PageParams& params) {
    namespace display = engine::display;
    const std::optional<records::Id> player = user::face().stats.id;
    // Stays a JSON null when the player record has no id.
    const nlohmann::json playerId = player ? nlohmann::json(*player) : nlohmann::json();
    // The default is written back into the shared params, so HoldsFetched and later reads of the
    // same params see whose trophies these are.
    if (field(*params, "id").is_null()) {
        (*params)["id"] = playerId;
    }
    const nlohmann::json owner = (*params)["id"];
    if (!::GamePages::HoldsFetched(
            *params, !field(*params, "trophies").is_null(),
            [owner] { user::getFeaturedTrophies(owner); }, "trophies")) {
        return GameUtils::BackgroundPage();
    }
    const auto rows = ::GamePages::TrophyRows(field(*params, "trophies"),
                                              ::GamePages::TrophyPlace::Featured, true);
    if (rows.empty()) {
        return GameUtils::FrameMenuPage(display::newGroup(),
                                        {.veil = ::GamePages::FeaturedEmptyVeil(
                                             ::GamePages::FeaturedEmptyText(owner, playerId))});
    }
    return GameUtils::FrameMenuPage(TrophyBox("Featured", cl_white, rows));
}

}  // namespace earlier::GamePages
