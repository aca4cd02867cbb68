/*
 * Shows the player's fights from user::info, newest data being requested through HoldsFetched when
 * it answers false. FightHistoryRowFor turns a fight into plain text and the other player's record
 * without touching the display, and addFightRows draws that result and attaches the tap. Ids are
 * compared through sameId throughout, so a missing id matches nobody.
 */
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

using records::FightRecord;
using records::Id;
using records::OpponentRecord;

// Two empty optionals compare equal in C++, so a must hold a value first; otherwise a fight
// without a winner would count as won by a player without an id.
bool sameId(std::optional<Id> a, std::optional<Id> b) {
    return a && a == b;
}

// The words always tell how the attacker fared.
std::string tagline(const FightRecord& fight, std::optional<Id> playerId, std::int64_t now,
                    int ageUnits) {
    const bool attacked = sameId(fight.attacker_id, playerId);
    const bool won = sameId(fight.winner_id, playerId);
    const std::string age =
        prettyTimeLong(static_cast<double>(now) - fight.created.value_or(0), true, ageUnits);
    // The attacker won when the player both attacked and won, or did neither. For player 7,
    // attacker 3 and winner 7, attacked is false and won is true, which gives "attacked you and
    // lost".
    return std::string(attacked ? "you attacked" : "attacked you") +
           (attacked == won ? " and won" : " and lost") + " " + age;
}

void addFightRows(display::Group& content, const records::FightHistory& history) {
    const std::optional<Id> playerId = user::face().stats.id;
    const std::int64_t now = engine::runtime().clock().osTime();
    content.insert(leftText("Fight History", 15, 20, 18, true, cl_infotext));
    double y = 40;
    for (const FightRecord& fight : history.fights) {
        const FightHistoryRow shown = FightHistoryRowFor(fight, history.opponents, playerId, now);
        GameUtils::ActionNugOptions options{.right_subtag = shown.endResult,
                                            .subtag_color = cl_orange};
        // A null opponent leaves the row without a tap, as there is no record for the details to
        // show.
        if (!shown.opponent.is_null()) {
            // The fight and the record are copied into the closures, since the history they come
            // from ends with the page function.
            options.tap = [fight, opponent = shown.opponent](const display::TouchEvent&) {
                DeferTap("usrTap",
                         [fight, opponent] { GameUtils::ShowFightDetails(fight, opponent); });
            };
        }
        auto row = GameUtils::GetActionNug(shown.title, shown.tagline, options);
        // Centres the row by its drawn width: 300 wide on a 320 screen starts at x 10.
        row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
        content.insert(row);
        y += num(field(game_config, "nug_height_full"));
    }
}

}  // namespace

FightHistoryRow FightHistoryRowFor(const FightRecord& fight,
                                   const std::map<Id, OpponentRecord>& opponents,
                                   std::optional<Id> playerId, std::int64_t now, int ageUnits) {
    const bool defended = sameId(fight.defender_id, playerId);
    // The other player is the attacker when the player defended, and the defender in all other
    // cases. With player 7, attacker 3 and defender 7, that is 3.
    const std::optional<Id> otherId = defended ? fight.attacker_id : fight.defender_id;
    FightHistoryRow row{.tagline = tagline(fight, playerId, now, ageUnits),
                        .endResult = fight.note.end_result.value_or("")};
    const auto other = otherId ? opponents.find(*otherId) : opponents.end();
    // A player the reply leaves out is drawn all the same, without a record to open.
    row.title = "????";
    if (other != opponents.end()) {
        row.title = other->second.user_data.user_name.value_or("????");
        row.opponent = other->second.sent.record;
    }
    return row;
}

// Reads the raw JSON into records and hands over to the typed overload, so both follow the same
// rules; an unreadable fight becomes the fallback of valueOr().
FightHistoryRow FightHistoryRowFor(const json& fight, const json& opponents, const json& playerId,
                                   std::int64_t now, int ageUnits) {
    return FightHistoryRowFor(records::readFight(fight).valueOr(),
                              records::readOpponentMap(opponents), records::readId(playerId), now,
                              ageUnits);
}

PageGroup fight_history(const PageParams& params) {
    const std::optional<records::FightHistory> history = records::readFightHistory(user::info);
    if (!HoldsFetched(*params, history.has_value(), [] { user::getFightHistory(); })) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    auto content = display::newGroup();
    ListFrameOptions frame{.subnav = UserUtils::GetArenaSubnav(true)};
    if (history->fights.empty()) {
        frame.veil = GameUtils::GetNothing(
            "No History", "Scrap it out in the Arena to take or trash others' trinkle");
    } else {
        addFightRows(*content, *history);
    }
    FrameListPage(*page, content, frame);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
