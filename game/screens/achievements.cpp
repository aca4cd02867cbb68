#include "screens/achievements.hpp"

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/menu-rows.hpp"
#include "kit/panels.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"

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
    for (const json& achievement : all.is_array() ? all : json::array()) {
        GameUtils::ActionNugSmallOptions options;
        if (GameUtils::IsAchievementComplete(field(achievement, "id"), earned)) {
            options.bg_color = cl_green;
            options.complete_achievement = true;
        }
        auto row = GameUtils::GetActionNugSmall(field(achievement, "name"),
                                                field(achievement, "quote"), options);
        row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
        content->insert(row);
        y += RowHeight();
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
