#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"

// The trades menu: the incoming and the sent proposals, and the messages of the accepted,
// rejected and cancelled trades, labelled with their unread counts. It never fetches.
namespace GamePages {

struct TradeMenuRow {
    std::string label;
    std::string countedType;  // empty: no count is shown
    std::string page;
    nlohmann::json params;
};
const std::vector<TradeMenuRow>& TradeMenuRows();

// The unread count shown behind the row's label: 0 for a row that counts nothing.
int TradeMenuUnread(const TradeMenuRow& row);

PageGroup trade_messaging(const PageParams& params);

}  // namespace GamePages
