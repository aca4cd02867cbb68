/*
 * Turns the strength leaders held in the player record into a framed, scrollable page. The visit
 * is first weighed by its rarity against the record; when a fetch has to come first, this build
 * ends at the background and a later one draws. Rows and veil go through the same frame, so both
 * strips stand above either.
 */
#include "screens/leaderboard_strength.hpp"

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"
#include "screens/leaderboard.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;

std::shared_ptr<display::Group> strips() {
    auto group = display::newGroup();
    auto subnav = UserUtils::GetLeaderboardSubnav();
    group->insert(subnav);
    auto kings = GameUtils::GetHillKingSubnav();
    // Placed against the leaderboard strip, so that strip has to be made first.
    GameUtils::KeepAboveSubnav(*kings, *subnav);
    group->insert(kings);
    return group;
}

}  // namespace

PageGroup leaderboard_strength(const PageParams& params) {
    if (!HoldsFetched(StrengthLeaderboardVisit(*params, user::info), [&] {
            const std::optional<int> rarity = LeaderboardRarity(*params);
            // No rarity in the params goes to the fetch as a JSON null.
            user::getStrengthLeaders(rarity ? nlohmann::json(*rarity) : nlohmann::json());
        })) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    const auto leaders = records::readStrengthLeaders(user::info);
    auto content = display::newGroup();
    // Refers into leaders, which therefore has to live until the rows are added.
    const std::vector<records::OpponentRecord>& entries = *leaders;
    ListFrameOptions frame{.bottom = 190, .subnav = strips()};
    if (entries.empty()) {
        // In the light text colour: the dark one does not read on the veil.
        frame.veil = NoLeadersVeil({"Overall", cl_infotext});
    } else {
        content->insert(leftText("Current strength leaders", 15, 20, 15, true, cl_infotext));
        double y = 38;
        AddPlayerRows(*content, y, entries, {.mode = "scouting"});
    }
    FrameListPage(*page, content, frame);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
