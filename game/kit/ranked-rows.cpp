/*
 * Builds the rows of ranked player lists and opens a player's page from them. AddPlayerRows copies
 * the sent records into shared pointers and hands a row maker to the lazy list, which calls
 * playerRow by index when a row is needed. The tap listeners of a row share its record, and a row
 * tap goes through OpenOpponent to the opponent page.
 */
#include "kit/ranked-rows.hpp"

#include <memory>

#include "kit/conventions.hpp"
#include "kit/player-rows.hpp"
#include "kit/tableView.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// A ranked row on its faint band when striped; its taps share the record as sent, and it keeps
// nothing else of the record.
display::ObjectPtr playerRow(const std::shared_ptr<const json>& sent, int rank,
                             const PlayerRowsOptions& options, bool attack) {
    auto group = display::newGroup();
    // Ranks start at 1, so the bands fall on ranks 2, 4, 6. The band goes in first so that the row
    // is drawn over it.
    if (options.striped && rank % 2 == 0) {
        AddRowStripe(*group, 0);
    }
    GameUtils::UserRowOptions row{
        .rank = rank,
        .button = "attack",
        .hide_button = !attack,
        .row_tap = [sent, mode = options.mode](const display::TouchEvent&) {
            OpenOpponent(*sent, mode);
            return true;
        }};
    if (attack) {
        row.tap = [sent](const display::TouchEvent&) { user::fight(*sent); };
    }
    group->insert(GameUtils::GetUserRow(*sent, row));
    return group;
}

}  // namespace

void OpenOpponent(const records::OpponentRecord& entry, const std::string& mode) {
    OpenOpponent(entry.sent.record, mode);
}

void OpenOpponent(const json& entry, const std::string& mode) {
    ChangePage("opponent_detail",
               std::make_shared<json>(json{{"opponent", entry}, {"mode", mode}}));
}

// Iterating a JSON object yields its values, so the keys are dropped: {"1": a, "2": b} gives a, b.
std::vector<json> ListEntries(const json& list) {
    std::vector<json> entries;
    if (list.is_structured()) {
        entries.assign(list.begin(), list.end());
    }
    return entries;
}

void AddRowStripe(display::Group& content, double y) {
    auto band = display::newRect(&content, scale320(15), y - 3, scale320(290), RowHeight());
    band->setFillColor({255, 240, 200, 22});
}

void AddPlayerRows(display::Group& content, double& y,
                   const std::vector<records::OpponentRecord>& entries,
                   const PlayerRowsOptions& options) {
    // Rows are made after this call has returned, so they need records of their own instead of
    // references into entries.
    std::vector<std::shared_ptr<const json>> sent;
    sent.reserve(entries.size());
    for (const records::OpponentRecord& entry : entries) {
        sent.push_back(std::make_shared<const json>(entry.sent.record));
    }
    // A board of thousands would hold the screen up if every row were made now.
    const std::size_t count = sent.size();
    // The count was read beforehand because the capture moves sent away. Full mode is also read
    // once here, so rows made later agree with the first ones.
    auto rows = tableView::lazyRows(
        count, RowHeight(),
        [sent = std::move(sent), options, attack = user::isFullMode()](std::size_t i) {
            return playerRow(sent[i], static_cast<int>(i) + 1, options, attack);
        });
    rows->setPosition(0, y);
    content.insert(rows);
    // The full height is added at once, although few rows may exist yet, so what follows lands
    // below the whole list.
    y += RowHeight() * static_cast<double>(count);
}

}  // namespace GamePages
