/*
 * Draws the trinkle history page from entries held in the player record. The page function first
 * asks HoldsFetched, handing it the fetch to run, and returns a plain background while the answer
 * is no. Once the history is held, HistoryRows turns it into the rows to show and drawHistory lays
 * them out under one heading. The heading describes the first held entry, not the first row shown,
 * so both are passed on.
 */
#include "earlier/trinkle_history.hpp"

#include "earlier/frame.hpp"
#include "earlier/lists.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/rarity.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/trinkle_history.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

using records::TrinkleHistoryEntry;

std::shared_ptr<display::Group> drawHistory(const std::vector<TrinkleHistoryEntry>& rows,
                                            const TrinkleHistoryEntry& first) {
    auto content = display::newGroup();
    GameUtils::AddBandHeading(*content, GameUtils::kListHeadingY, "Trinkle History - ", first.name,
                              HistoryNameColour(first));
    GameUtils::AddRowBackdrop(*content, GameUtils::kListTop, rows.size());
    double y = GameUtils::kListTop;
    // Row i sits at kListTop + i * kBoxRowHeight, and the flag is set for the second row, the
    // fourth and so on.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto row = GameUtils::BoxRow(*content, y, i % 2 == 1, {});
        auto entry = ::GameUtils::GetItemHistoryRow(rows[i]);
        entry->setPosition(scale320(20), 3);
        row->insert(entry);
        y += GameUtils::kBoxRowHeight;
    }
    return content;
}

}  // namespace

ColorTriple HistoryNameColour(const TrinkleHistoryEntry& firstEntry) {
    // An entry without a rarity and a rarity without a colour of its own end in the same fallback
    // colour.
    if (!firstEntry.rarity) {
        return cl_infotextdark;
    }
    return ::GameUtils::GetRarityColor(*firstEntry.rarity).value_or(cl_infotextdark);
}

PageGroup ShowTrinkleHistoryPage(const PageParams& params) {
    if (!::GamePages::HoldsFetched(::GamePages::HistoryVisit(*params, user::info), [&] {
            GameTrinkle::FetchTrinkleHistory(field(*params, "trinkle_id"));
        })) {
        return GameUtils::BackgroundPage();
    }
    const std::vector<TrinkleHistoryEntry> history =
        records::readHeldTrinkleHistory(user::info).valueOr();
    const std::vector<TrinkleHistoryEntry> rows = ::GamePages::HistoryRows(history);
    // The empty case has to leave here, because history.front() below is undefined on an empty
    // vector.
    if (rows.empty()) {
        auto page = display::newGroup();
        page->insert(::GameUtils::GetNothing("No History", ""));
        return {.group = page};
    }
    return GameUtils::FrameMenuPage(drawHistory(rows, history.front()));
}

}  // namespace earlier::GamePages
