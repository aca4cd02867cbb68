/*
 * Draws the ownership entries of one trinkle as a page, with a coloured heading over a box of
 * equally tall rows. The page function first asks HistoryVisit whether the player record holds
 * this trinkle's entries; until HoldsFetched agrees, it returns a bare background. HistoryRows
 * then turns the list round for display, while the heading keeps using the first entry of the
 * stored order.
 */
#include "screens/trinkle_history.hpp"

#include <algorithm>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/rarity.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr const char* kHeading = "Trinkle History - ";
constexpr double kHeadingWidth = 275;  // design units

using records::TrinkleHistoryEntry;

// The heading, then the first entry's name in its rarity's colour, both on one line.
void addHeading(display::Group& content, double y, const TrinkleHistoryEntry& first) {
    // A missing rarity is looked up as 0, and a rarity without a colour falls back to cl_infotext.
    const auto colour = GameUtils::GetRarityColor(first.rarity.value_or(0));
    AddNamedHeading(content, y, kHeading, 15, first.name, colour.value_or(cl_infotext),
                    kHeadingWidth);
}

std::shared_ptr<display::Group> drawHistory(const std::vector<TrinkleHistoryEntry>& rows,
                                            const TrinkleHistoryEntry& first) {
    auto content = display::newGroup();
    double y = 20;
    addHeading(*content, y, first);
    y += 16;
    // The box is one row height per entry plus 20, and the rows start 10 below its top, which
    // leaves 10 free at either end.
    auto box = GameUtils::GetBubbleBG(RowHeight() * static_cast<double>(rows.size()) + 20);
    box->setY(y);
    content->insert(box);
    double rowY = y + 10;
    for (const TrinkleHistoryEntry& entry : rows) {
        auto row = GameUtils::GetItemHistoryRow(entry);
        row->setPosition(scale320(20), rowY);
        content->insert(row);
        rowY += RowHeight();
    }
    return content;
}

}  // namespace

FetchVisit HistoryVisit(const json& params, const json& record) {
    const std::optional<records::Id> trinkle = records::readId(field(params, "trinkle_id"));
    // A held history is not enough: its id must equal the requested one. The test of `trinkle`
    // comes first because two empty optionals would compare equal.
    const bool held = trinkle && records::readHeldTrinkleHistory(record) &&
                      records::readHeldTrinkleHistoryId(record) == trinkle;
    return FetchFirstVisit(params, held);
}

std::vector<TrinkleHistoryEntry> HistoryRows(std::vector<TrinkleHistoryEntry> history) {
    std::reverse(history.begin(), history.end());
    return history;
}

PageGroup trinkle_history(const PageParams& params) {
    if (!HoldsFetched(HistoryVisit(*params, user::info),
                      [&] { GameTrinkle::FetchTrinkleHistory(field(*params, "trinkle_id")); })) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    const std::vector<TrinkleHistoryEntry> history =
        records::readHeldTrinkleHistory(user::info).valueOr();
    // HistoryRows works on its own copy, so `history` keeps the stored order for front() below.
    // The empty check must stay ahead of that call, as front() needs at least one entry.
    auto rows = HistoryRows(history);
    if (rows.empty()) {
        auto content = display::newGroup();
        FrameListPage(*page, content, {.veil = GameUtils::GetNothing("No History", "")});
        return {.group = page, .scroll_group = content};
    }
    auto content = drawHistory(rows, history.front());
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
