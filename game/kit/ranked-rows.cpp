#include "kit/ranked-rows.hpp"

#include <memory>

#include "kit/conventions.hpp"
#include "kit/player-rows.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

}  // namespace

void OpenOpponent(const records::OpponentRecord& entry, const std::string& mode) {
    OpenOpponent(entry.sent.record, mode);
}

void OpenOpponent(const json& entry, const std::string& mode) {
    ChangePage("opponent_detail",
               std::make_shared<json>(json{{"opponent", entry}, {"mode", mode}}));
}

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
    const bool attack = user::isFullMode();
    int rank = 0;
    for (const records::OpponentRecord& entry : entries) {
        ++rank;
        if (options.striped && rank % 2 == 0) {
            AddRowStripe(content, y);
        }
        // The taps share one copy of the record as sent; the row keeps nothing else of it.
        auto sent = std::make_shared<const json>(entry.sent.record);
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
        auto built = GameUtils::GetUserRow(entry, row);
        built->setPosition(0, y);
        content.insert(built);
        y += RowHeight();
    }
}

}  // namespace GamePages
