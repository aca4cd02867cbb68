#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/social.hpp"

// The incoming or the sent trade proposals of the player record, each leading to its detail.
// Opening the incoming ones marks the proposals read. It never fetches.
namespace GamePages {

// The `type` param, "" when it is not a text.
std::string TradeListType(const nlohmann::json& params);

// The proposals of the type ("inbox" or "outbox") in the trades record; none for any other type.
std::vector<records::TradeRecord> TradeProposals(const std::string& type,
                                                 const records::Trades& trades);

// The proposals the list shows; opening the inbox marks its proposals read first, even when it
// holds none.
std::vector<records::TradeRecord> OpenedProposals(const std::string& type);

// The heading over the rows: "Incoming Trade Requests" for the inbox, else "Sent Trade Requests".
std::string TradeListHeading(const std::string& type);

// A row's title: "From <proposer>" in the inbox, "To <target>" in the outbox.
std::string TradeRowTitle(const std::string& type, const records::TradeRecord& trade);

// A row's age by the device's own clock, with "ago".
std::string TradeAge(const records::TradeRecord& trade);

// The empty list's title and subtitle: the outbox's ones for any type but "inbox"; the earlier
// list says the inbox's ones for any type but "outbox".
enum class TradeList { Live, Earlier };
struct EmptyTrades {
    std::string title;
    std::string subtitle;
};
EmptyTrades TradesEmptyState(const std::string& type, TradeList list = TradeList::Live);

// Opens the proposal's detail.
void OpenTrade(const records::TradeRecord& trade);

PageGroup manage_trades(const PageParams& params);

}  // namespace GamePages
