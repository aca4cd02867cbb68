/*
 * Builds the achievements page from two lists: the game content gives the rows and their order,
 * and the player's record decides which of them turn green as completed. The rows stack downwards
 * in one group, which is framed into the page and returned as the part that scrolls.
 */
#include "pages/achievements.hpp"

#include "lib-game-utils/frame.hpp"
#include "lib-game-utils/menu-rows.hpp"
#include "lib-game-utils/panels.hpp"
#include "lib/general-utils.hpp"
#include "lib/loose-record.hpp"
#include "model-content.hpp"
#include "model-user.hpp"
#include "pages/conventions.hpp"

namespace GamePages {

namespace display = engine::display;
using nlohmann::json;

PageGroup achievements(const PageParams&) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    content->insert(leftText("Achievements", 20, 20, 18, true, cl_infotext));
    const json& earned = field(user::data(), "achievements");
    const json& all = field(GameContent::info, "achievements");
    double y = scale320(40);
    // Content without an achievements array gives a page with only its heading.
    for (const json& achievement : all.is_array() ? all : json::array()) {
        GameUtils::ActionNugSmallOptions options;
        if (GameUtils::IsAchievementComplete(field(achievement, "id"), earned)) {
            options.bg_color = cl_green;
            options.complete_achievement = true;
        }
        auto row = GameUtils::GetActionNugSmall(field(achievement, "name"),
                                                field(achievement, "quote"), options);
        // Centring needs the drawn width, so the row is built before it is placed.
        row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
        content->insert(row);
        y += RowHeight();
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
