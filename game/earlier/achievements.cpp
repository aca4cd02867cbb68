/*
 * Builds the page from data already in memory: the achievements held come from the user record and
 * the full list from the game content. AddList asks for one row per entry, and the callback looks
 * the entry up by index, tests it against the held ones and marks the row if earned. The filled
 * list is then framed on the page and returned as its scrolling group.
 */
#include "earlier/achievements.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "kit/ranked-rows.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// Expects a finished row of kListRowHeight, since both the fill and the icon are placed by that
// height and not by the row's own.
void markComplete(display::Group& row) {
    auto fill = display::newRect(nullptr, scale320(10), 0, gameWidth() - scale320(20),
                                 GameUtils::kListRowHeight - 1);
    fill->setFillColor({0, 0, 0, 120});
    // Made without a parent and put in at index 0, so the fill lies behind the row's texts;
    // created inside the row it would cover them.
    row.insert(0, fill);
    auto icon = scaleHeightTo(display::newImage(&row, "images/icons/achievements_icon.png"), 20);
    icon->setAnchor(1, 0.5);
    icon->setPosition(gameWidth() - scale320(16), GameUtils::kListRowHeight / 2);
}

}  // namespace

PageGroup ShowAchievementsPage(const PageParams&) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    const std::vector<std::string> held = records::readEarnedAchievements(user::info);
    const std::vector<records::AchievementEntry> all =
        records::readContentFace(GameContent::info).achievements;
    // The list draws a row per entry; each row takes its typed entry by place.
    GameUtils::AddList(*content, "Achievements", std::vector<json>(all.size()),
                       [&held, &all](const json&, std::size_t index) {
                           const records::AchievementEntry& achievement = all[index];
                           auto row = ::GameUtils::GetTextItemRow(
                               achievement.name, {.height = GameUtils::kListRowHeight,
                                                  .subtitle = achievement.quote,
                                                  .hide_button = true});
                           if (records::isAchievementEarned(achievement, held)) {
                               markComplete(*row);
                           }
                           return row;
                       });
    GameUtils::FrameListScreen(*page, content,
                               {.top = num(field(gen_config, "scroll_offset")), .bottom = 130});
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
