/*
 * Builds the achievements page: a heading and one row for each achievement in the game content,
 * earned or not, stacked downwards in the content's order. The rows go into a group of their own,
 * which is framed on the page and also returned as the part that scrolls.
 */
#include "screens/achievements.hpp"

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/menu-rows.hpp"
#include "kit/panels.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"

namespace GamePages {

namespace display = engine::display;
using nlohmann::json;

PageGroup achievements(const PageParams&) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    content->insert(leftText("Achievements", 20, 20, 18, true, cl_infotext));
    // Read once before the loop; each row is checked against this list.
    const std::vector<std::string> earned = records::readEarnedAchievements(user::info);
    // The rows start below the heading, which sits at 20.
    double y = scale320(40);
    for (const records::AchievementEntry& achievement :
         records::readContentFace(GameContent::info).achievements) {
        GameUtils::ActionNugSmallOptions options;
        if (records::isAchievementEarned(achievement, earned)) {
            options.bg_color = cl_green;
            options.complete_achievement = true;
        }
        auto row = GameUtils::GetActionNugSmall(achievement.name, achievement.quote, options);
        // Each row is centred by its own width, while the step down is the shared RowHeight,
        // whatever the row's own height.
        row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
        content->insert(row);
        y += RowHeight();
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
