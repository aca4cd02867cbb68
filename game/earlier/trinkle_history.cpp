#include "earlier/trinkle_history.hpp"

#include "earlier/frame.hpp"
#include "earlier/lists.hpp"
#include "lib-game-utils/frame.hpp"
#include "lib-game-utils/item-rows.hpp"
#include "lib-game-utils/rarity.hpp"
#include "lib/general-utils.hpp"
#include "lib/loose-record.hpp"
#include "model-trinkle.hpp"
#include "model-user.hpp"
#include "pages/trinkle_history.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

std::shared_ptr<display::Group> drawHistory(const std::vector<json>& rows, const json& first) {
    auto content = display::newGroup();
    GameUtils::AddBandHeading(*content, GameUtils::kListHeadingY, "Trinkle History - ",
                              textForm(field(first, "name")), HistoryNameColour(first));
    GameUtils::AddRowBackdrop(*content, GameUtils::kListTop, rows.size());
    double y = GameUtils::kListTop;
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

ColorTriple HistoryNameColour(const json& firstEntry) {
    const json& rarity = field(firstEntry, "rarity");
    if (rarity.is_null()) {
        return cl_infotextdark;
    }
    return ::GameUtils::GetRarityColor(wholeWithin(num(rarity), 0, 1000)).value_or(cl_infotextdark);
}

PageGroup ShowTrinkleHistoryPage(const PageParams& params) {
    if (::GamePages::HistoryNeedsFetch(*params, user::info)) {
        GameTrinkle::FetchTrinkleHistory(field(*params, "trinkle_id"));
        return GameUtils::BackgroundPage();
    }
    const json& history = field(user::info, "trinkle_history");
    const std::vector<json> rows = ::GamePages::HistoryRows(history);
    if (rows.empty()) {
        auto page = display::newGroup();
        page->insert(::GameUtils::GetNothing("No History", ""));
        return {.group = page};
    }
    return GameUtils::FrameMenuPage(drawHistory(rows, *history.begin()));
}

}  // namespace earlier::GamePages
