/*
 * Shows the player's fights as rows that open in place, inside one outlined box. Once HoldsFetched
 * accepts the stored history, addFights draws the box and gives every row a tap listener holding
 * its fight, its opponent and its place in a shared FightRows. Opening a row draws the details
 * under it, stretches the box and slides the later rows down by the same height. That shared list
 * has to be in building order, because a row finds the ones below it by index.
 */
#include "earlier/fight_history.hpp"

#include <memory>
#include <vector>

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "engine/runtime.hpp"
#include "engine/transition.hpp"
#include "kit/conventions.hpp"
#include "kit/fight-details.hpp"
#include "kit/frame.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "screens/fight_history.hpp"
#include "screens/opponent_detail.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kRowHeight = 45;
constexpr double kOpenMs = 300;

// The rows of one build in building order and the box behind them, which opened rows push and
// grow.
struct FightRows {
    // Weak, because each row's tap listener owns this list: strong pointers would form a cycle
    // that keeps the rows alive after the page has gone.
    std::vector<std::weak_ptr<display::Group>> rows;
    std::weak_ptr<display::Rect> box;
};

// The box grows at its bottom (a rect stands on its centre: it moves down by half as it grows).
void growBox(display::Rect& box, double by) {
    // The height as drawn, with earlier growth included. A box of three rows is 135 high; growing
    // it by 90 moves its centre down 45 and scales it by 225 / 135, so its top edge stays in
    // place.
    const double height = box.height() * box.yScale();
    engine::transition::to(
        box.shared_from_this(),
        {.y = box.y() + by / 2, .yScale = box.yScale() * (height + by) / height, .time = kOpenMs});
}

// The details are drawn inside the row, starting at its normal height, and the height returned for
// them is what the box and the rows below must make room for.
void openRow(FightRows& list, std::size_t index, display::Group& row,
             const records::FightRecord& fight) {
    const double height = ::GameUtils::DrawFightDetails(fight, row, kRowHeight);
    if (auto box = list.box.lock()) {
        growBox(*box, height);
    }
    // Starts after the opened row, so that row and those above it stay put. Each shift adds to a
    // row's current y, so the openings of several rows add up.
    for (std::size_t i = index + 1; i < list.rows.size(); ++i) {
        if (auto below = list.rows[i].lock()) {
            engine::transition::to(below, {.y = below->y() + height, .time = kOpenMs});
        }
    }
}

// What a row's listener needs later, copied so that it does not depend on the fetched history
// staying alive. The index is the row's place in list->rows.
struct RowTaps {
    std::shared_ptr<FightRows> list;
    std::size_t index;
    records::FightRecord fight;
    json opponent;  // as sent; null when the reply left them out
};

// The right end is tested first, so a tap there never opens the row, and it does nothing when the
// opponent is null. Elsewhere the first tap opens the row and later ones go to the opponent's
// page, again only with an opponent. The row does not close again: opened is never set back to
// false.
void tapRow(const RowTaps& taps, display::Group& row, bool& opened, double x) {
    if (GameUtils::OnAttackEnd(x)) {
        if (!taps.opponent.is_null()) {
            user::fight(taps.opponent);
        }
    } else if (!opened) {
        // Set once per row, so the details are not drawn twice and the rows below are not pushed
        // twice.
        opened = true;
        openRow(*taps.list, taps.index, row, taps.fight);
    } else if (!taps.opponent.is_null()) {
        ::GamePages::ChangePage(
            "opponent_detail",
            std::make_shared<json>(json{{"mode", "scouting"},
                                        {"opponent", taps.opponent},
                                        {"backtrack_page", "fight_history"},
                                        {"backtrack_params", {{"api_call", true}}}}));
    }
}

// Without a record of the other player, the row is built from an otherwise empty one that carries
// just the title as its name.
std::shared_ptr<display::Group> fightRow(const ::GamePages::FightHistoryRow& shown,
                                         const records::OpponentRecord* other, bool won,
                                         std::int64_t now) {
    records::OpponentRecord record;
    if (other) {
        record = *other;
    } else {
        record.user_data.user_name = shown.title;
    }
    // A missing opponent counts as closed, so the attack button shows only for a known player who
    // is not protected now.
    const bool open = other && !::GamePages::OpponentProtected(record, now);
    auto row = ::GameUtils::GetUserRow(record, {.button = open ? "attack" : "",
                                                .hide_button = !open,
                                                .tag_line = shown.tagline,
                                                .tag_line2 = shown.endResult,
                                                .name_color = won ? cl_goodthings : cl_badthings});
    // Put at the back of the row, across its full width, so that taps between the texts reach the
    // row as well.
    row->insert(0, ::GameUtils::GetTapArea(*row, 0, 0, gameWidth(), kRowHeight));
    row->insert(::GameUtils::GetBreak(scale320(10), 0, gameWidth() - scale320(20)));
    return row;
}

void addRow(display::Group& content, const std::shared_ptr<FightRows>& list,
            const records::FightRecord& fight, const ::GamePages::FightHistoryRow& shown,
            const records::OpponentRecord* other, double y) {
    const std::optional<records::Id> playerId = user::face().stats.id;
    const std::int64_t now = engine::runtime().clock().osTime();
    // The winner id is checked for a value first, since two empty optionals compare equal and an
    // unknown winner would otherwise count as the player.
    auto row = fightRow(shown, other, fight.winner_id && fight.winner_id == playerId, now);
    // The list's size before the row is added is the index the row is about to take, so this must
    // precede the push_back below.
    RowTaps taps{list, list->rows.size(), fight, shown.opponent};
    // The row owns its listener, so a strong pointer captured there would keep the row alive for
    // good.
    std::weak_ptr<display::Group> weak = row;
    row->addEventListener("tap",
                          [taps, weak, opened = false](const display::TouchEvent& event) mutable {
                              if (auto self = weak.lock()) {
                                  tapRow(taps, *self, opened, event.x);
                              }
                              return true;
                          });
    row->setPosition(0, y);
    content.insert(row);
    list->rows.push_back(row);
}

// The other player of the fight, when the reply has them.
const records::OpponentRecord* otherOf(const records::FightHistory& history,
                                       const records::FightRecord& fight,
                                       std::optional<records::Id> playerId) {
    // With player 7, a fight of attacker 3 against defender 7 gives 3, and so does one of attacker
    // 7 against defender 3. The result points into history and is valid only while that lives;
    // null means the id is absent or has no entry.
    const bool defended = fight.defender_id && fight.defender_id == playerId;
    const std::optional<records::Id> id = defended ? fight.attacker_id : fight.defender_id;
    const auto found = id ? history.opponents.find(*id) : history.opponents.end();
    return found == history.opponents.end() ? nullptr : &found->second;
}

void addFights(display::Group& content, const records::FightHistory& history, double top) {
    const std::vector<records::FightRecord>& fights = history.fights;
    // Inserted before the rows so that it lies behind them. Four fights make it 180 high, and the
    // third row then starts 90 below top.
    auto box = display::newRect(&content, scale320(10), top, gameWidth() - scale320(20),
                                kRowHeight * static_cast<double>(fights.size()));
    box->setFillColor({0, 0, 0, 0});
    box->setStrokeWidth(2);
    box->setStrokeColor(cl_rowstroke.color());
    auto list = std::make_shared<FightRows>();
    list->box = box;
    const std::optional<records::Id> playerId = user::face().stats.id;
    const std::int64_t now = engine::runtime().clock().osTime();
    for (std::size_t i = 0; i < fights.size(); ++i) {
        const auto shown =
            ::GamePages::FightHistoryRowFor(fights[i], history.opponents, playerId, now, 2);
        addRow(content, list, fights[i], shown, otherOf(history, fights[i], playerId),
               top + kRowHeight * static_cast<double>(i));
    }
}

}  // namespace

PageGroup ShowFightHistoryPage(const PageParams& params) {
    const std::optional<records::FightHistory> history = records::readFightHistory(user::info);
    if (!::GamePages::HoldsFetched(*params, history.has_value(), [] { user::getFightHistory(); })) {
        return GameUtils::BackgroundPage();
    }
    auto page = display::newGroup();
    auto content = display::newGroup();
    const double top = GameUtils::AddListHeader(*content, "Fight History");
    GameUtils::ListScreen screen = GameUtils::UnderStrip(130);
    if (history->fights.empty()) {
        screen.veil = ::GameUtils::GetNothing(
            "No History", "Scrap it out in the Arena to take or trash others' trinkle");
        // Puts the notice behind the list, so the heading, which is part of the list's content, is
        // drawn over it.
        screen.veilUnderList = true;
    } else {
        addFights(*content, *history, top);
    }
    screen.strips = {::UserUtils::GetArenaSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
