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

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr const char* kHeading = "Trinkle History - ";
constexpr double kHeadingWidth = 275;  // design units

// The heading, then the first entry's name in its rarity's colour, both on one line.
void addHeading(display::Group& content, double y, const json& first) {
    const auto colour =
        GameUtils::GetRarityColor(wholeWithin(num(field(first, "rarity")), 0, 1000));
    AddNamedHeading(content, y, kHeading, 15, textForm(field(first, "name")),
                    colour.value_or(cl_infotext), kHeadingWidth);
}

std::shared_ptr<display::Group> drawHistory(const std::vector<json>& rows, const json& first) {
    auto content = display::newGroup();
    double y = 20;
    addHeading(*content, y, first);
    y += 16;
    auto box = GameUtils::GetBubbleBG(RowHeight() * static_cast<double>(rows.size()) + 20);
    box->setY(y);
    content->insert(box);
    double rowY = y + 10;
    for (const json& entry : rows) {
        auto row = GameUtils::GetItemHistoryRow(entry);
        row->setPosition(scale320(20), rowY);
        content->insert(row);
        rowY += RowHeight();
    }
    return content;
}

}  // namespace

bool HistoryNeedsFetch(const json& params, const json& record) {
    return field(record, "trinkle_history").is_null() || !isSet(field(params, "api_call"));
}

std::vector<json> HistoryRows(const json& history) {
    std::vector<json> rows;
    if (history.is_structured()) {
        rows.assign(history.begin(), history.end());
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

PageGroup trinkle_history(const PageParams& params) {
    auto page = display::newGroup();
    if (HistoryNeedsFetch(*params, user::info)) {
        page->insert(GameUtils::GetBG());
        GameTrinkle::FetchTrinkleHistory(field(*params, "trinkle_id"));
        return {.group = page};
    }
    const json& history = field(user::info, "trinkle_history");
    auto rows = HistoryRows(history);
    if (rows.empty()) {
        auto content = display::newGroup();
        FrameListPage(*page, content, {.veil = GameUtils::GetNothing("No History", "")});
        return {.group = page, .scroll_group = content};
    }
    auto content = drawHistory(rows, *history.begin());
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
