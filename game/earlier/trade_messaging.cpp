/*
 * Turns each entry of the live trades menu into a text row, in the same order, with its unread
 * count and the page and params it opens, then frames the rows as one page.
 */
#include "earlier/trade_messaging.hpp"

#include <vector>

#include "earlier/frame.hpp"
#include "earlier/messaging.hpp"
#include "screens/trade_messaging.hpp"

namespace earlier::GamePages {
namespace {

constexpr double kRowHeight = 35;

}  // namespace

PageGroup ShowTradeMessagingPage(const PageParams&) {
    std::vector<GameUtils::ListRow> rows;
    for (const auto& entry : ::GamePages::TradeMenuRows()) {
        rows.push_back(
            MenuRow(entry.label, ::GamePages::TradeMenuUnread(entry), entry.page, entry.params));
    }
    return GameUtils::FrameRowsPage("Trades", kRowHeight, rows);
}

}  // namespace earlier::GamePages
