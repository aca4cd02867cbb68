/*
 * Builds the trade list page: the params give the list type, the type gives the proposals, and
 * each proposal becomes a row that opens its trade. Without proposals, a notice worded for that
 * type is shown instead.
 */
#include "earlier/manage_trades.hpp"

#include <string>
#include <vector>

#include "earlier/frame.hpp"
#include "screens/manage_trades.hpp"

namespace earlier::GamePages {
namespace {

using nlohmann::json;

constexpr double kRowHeight = 40;

}  // namespace

PageGroup ShowTradeManagementPage(const PageParams& params) {
    const std::string type = ::GamePages::TradeListType(*params);
    const std::vector<records::TradeRecord> proposals = ::GamePages::OpenedProposals(type);
    if (proposals.empty()) {
        const auto empty = ::GamePages::TradesEmptyState(type, ::GamePages::TradeList::Earlier);
        return GameUtils::FrameEmptyPage(empty.title, empty.subtitle);
    }
    std::vector<GameUtils::ListRow> rows;
    for (const records::TradeRecord& trade : proposals) {
        // The tap copies the trade, since both the loop's reference and the vector behind it end
        // with this call.
        rows.push_back({.label = ::GamePages::TradeRowTitle(type, trade),
                        .subtitle = ::GamePages::TradeAge(trade),
                        .tap = [trade] { ::GamePages::OpenTrade(trade); }});
    }
    return GameUtils::FrameRowsPage(::GamePages::TradeListHeading(type), kRowHeight, rows);
}

}  // namespace earlier::GamePages
