/*
 * Reads the trade from the page's params and puts the live page's content for it in the earlier
 * frame. If it can't be read, the player is sent to the trades menu with a notice.
 */
#include "earlier/trade_detail.hpp"

#include "earlier/frame.hpp"
#include "kit/conventions.hpp"
#include "runtime/loose-record.hpp"
#include "screens/trade_detail.hpp"

namespace earlier::GamePages {
namespace {

constexpr double kListBottom = 150;

}  // namespace

PageGroup ShowTradeDetailPage(const PageParams& params) {
    const records::Read<records::TradeRecord> trade = records::readTrade(field(*params, "trade"));
    if (!trade) {
        ::GamePages::ShowElsewhere("trade_messaging", "Trade not found");
        return {.group = engine::display::newGroup()};
    }
    return GameUtils::FrameMenuPage(::GamePages::TradeDetailContent(*trade),
                                    {.bottom = kListBottom});
}

}  // namespace earlier::GamePages
