#include "screens/fight_history.hpp"

#include "engine/runtime.hpp"
#include "kit/conventions.hpp"
#include "kit/fight-details.hpp"
#include "kit/frame.hpp"
#include "kit/menu-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// The words always tell how the attacker fared.
std::string tagline(const json& fight, const json& playerId, std::int64_t now, int ageUnits) {
    const bool attacked = idEq(field(fight, "attacker_id"), playerId);
    const bool won = idEq(field(fight, "winner_id"), playerId);
    const std::string age =
        prettyTimeLong(static_cast<double>(now) - num(field(fight, "created")), true, ageUnits);
    return std::string(attacked ? "you attacked" : "attacked you") +
           (attacked == won ? " and won" : " and lost") + " " + age;
}

void addFightRows(display::Group& content, const json& history) {
    const json& opponents = field(history, "opponents");
    const json playerId = field(user::data(), "id");
    const std::int64_t now = engine::runtime().clock().osTime();
    content.insert(leftText("Fight History", 15, 20, 18, true, cl_infotext));
    double y = 40;
    for (const json& fight : ListEntries(field(history, "fights"))) {
        const FightHistoryRow shown = FightHistoryRowFor(fight, opponents, playerId, now);
        GameUtils::ActionNugOptions options{.right_subtag = shown.endResult,
                                            .subtag_color = cl_orange};
        if (!shown.opponent.is_null()) {
            options.tap = [fight, opponent = shown.opponent](const display::TouchEvent&) {
                DeferTap("usrTap",
                         [fight, opponent] { GameUtils::ShowFightDetails(fight, opponent); });
            };
        }
        auto row = GameUtils::GetActionNug(shown.title, shown.tagline, options);
        row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
        content.insert(row);
        y += num(field(game_config, "nug_height_full"));
    }
}

}  // namespace

FightHistoryRow FightHistoryRowFor(const json& fight, const json& opponents, const json& playerId,
                                   std::int64_t now, int ageUnits) {
    const bool defended = idEq(field(fight, "defender_id"), playerId);
    const json& otherId = field(fight, defended ? "attacker_id" : "defender_id");
    FightHistoryRow row{.tagline = tagline(fight, playerId, now, ageUnits)};
    if (const json& result = field(field(fight, "note"), "end_result"); !result.is_null()) {
        row.endResult = textForm(result);
    }
    const json& other = field(opponents, idText(otherId));
    const json& name = field(field(other, "user_data"), "user_name");
    // A player the reply leaves out is drawn all the same, without a record to open.
    row.title = name.is_null() ? "????" : textForm(name);
    if (other.is_object()) {
        row.opponent = other;
    }
    return row;
}

PageGroup fight_history(const PageParams& params) {
    auto page = display::newGroup();
    if (ListNeedsFetch(*params, user::info, "fight_history")) {
        page->insert(GameUtils::GetBG());
        user::getFightHistory();
        return {.group = page};
    }
    const json& history = field(user::info, "fight_history");
    auto content = display::newGroup();
    ListFrameOptions frame{.subnav = UserUtils::GetArenaSubnav(true)};
    if (ListEntries(field(history, "fights")).empty()) {
        frame.veil = GameUtils::GetNothing(
            "No History", "Scrap it out in the Arena to take or trash others' trinkle");
    } else {
        addFightRows(*content, history);
    }
    FrameListPage(*page, content, frame);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
