/*
 * Shows the trophies one player has featured, in the same list layout as the trophy case. The
 * owner's id is settled first, since both the fetch and the choice of empty text depend on it. The
 * page then waits for a trophy list in the params, orders it by featured place and draws it, or
 * puts up a veil when no rows result.
 */
#include "screens/trophies_featured.hpp"

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/util.hpp"
#include "screens/trophies.hpp"

namespace GamePages {
namespace display = engine::display;
using nlohmann::json;

std::shared_ptr<display::Group> FeaturedEmptyVeil(const std::string& text) {
    auto veil = GameUtils::GetNothing("", "");
    veil->insert(centerText("No featured trophies yet", 160, gameHeight() / 2 - 30, 18, true,
                            cl_white, 300));
    auto note =
        util::wrappedText(text, 48, 12, {}, cl_white, gameWidth() / 2, "", std::nullopt, "center");
    note->setPosition(0, gameHeight() / 2 - 20);
    veil->insert(note);
    return veil;
}

std::string FeaturedEmptyText(const json& ownerId, const json& playerId) {
    if (idEq(ownerId, playerId)) {
        return "Feature some trophies by browsing your trophy case and going to the detail page "
               "of your favorite trinkle.  Click 'Feature' at the bottom of the detail page.";
    }
    return "They haven't featured any trophies yet.  Perhaps send a message asking them to "
           "feature a few of their proudest finds.";
}

PageGroup trophies_featured(const PageParams& params) {
    auto page = display::newGroup();
    const std::optional<records::Id> player = user::face().stats.id;
    const json playerId = player ? json(*player) : json();
    // No id means the player's own trophies. The id is written into the params themselves, so
    // whatever reads them afterwards, HoldsFetched included, finds the same owner as the lines
    // below.
    if (field(*params, "id").is_null()) {
        (*params)["id"] = playerId;
    }
    const json owner = (*params)["id"];
    // The list is looked for in the params, whereas the trophy case looks in user::info.
    if (!HoldsFetched(
            *params, !field(*params, "trophies").is_null(),
            [owner] { user::getFeaturedTrophies(owner); }, "trophies")) {
        return BackgroundPage();
    }
    const auto rows = TrophyRows(field(*params, "trophies"), TrophyPlace::Featured);
    if (rows.empty()) {
        auto content = display::newGroup();
        FrameListPage(*page, content,
                      {.veil = FeaturedEmptyVeil(FeaturedEmptyText(owner, playerId))});
        return {.group = page, .scroll_group = content};
    }
    // The last argument lets a trophy with a missing type still open when its row is tapped.
    auto content = TrophyList("Featured", cl_white, rows, true);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
