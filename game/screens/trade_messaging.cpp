/*
 * Draws the trades menu from one fixed table of rows. For each entry the page takes the unread
 * count from the player's current state, joins it to the label and adds a row that opens the
 * entry's page with its params. The counts are those of the moment the page is built.
 */
#include "screens/trade_messaging.hpp"

#include "kit/conventions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/settings.hpp"
#include "screens/manage_messages.hpp"

namespace GamePages {

namespace display = engine::display;
using nlohmann::json;

const std::vector<TradeMenuRow>& TradeMenuRows() {
    // Built on the first call and then shared, so the returned reference stays valid. In the
    // message rows the counted type and the type given to MessageListParams are the same text;
    // change them together, or the count will not match the list it opens.
    static const std::vector<TradeMenuRow> rows = {
        {"Incoming", "tradepropose", "manage_trades", {{"type", "inbox"}}},
        {"Outgoing", "", "manage_trades", {{"type", "outbox"}}},
        {"Accepted", "tradeaccept", "manage_messages",
         MessageListParams("tradeaccept", "Accepted Trades")},
        {"Rejected", "tradereject", "manage_messages",
         MessageListParams("tradereject", "Rejected Trades")},
        {"Canceled", "tradecancel", "manage_messages",
         MessageListParams("tradecancel", "Cancelled Trades")},
    };
    return rows;
}

int TradeMenuUnread(const TradeMenuRow& row) {
    // An empty type is settled here and does not reach countUnread.
    return row.countedType.empty() ? 0
                                   : records::countUnread(user::face().unread, {row.countedType});
}

PageGroup trade_messaging(const PageParams&) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    content->insert(leftText("Trades", 15, 22, 18, true, cl_infotext));
    double y = 40;
    for (const TradeMenuRow& entry : TradeMenuRows()) {
        AddSmallMenuRow(*content, y, CountedLabel(entry.label, TradeMenuUnread(entry)), entry.page,
                        entry.params);
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
