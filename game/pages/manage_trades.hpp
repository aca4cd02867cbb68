#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "lib/pages.hpp"

// The incoming or the sent trade proposals of the player record, each leading to its detail.
// Opening the incoming ones marks the proposals read. It never fetches.
namespace GamePages {

// The proposals of the type ("inbox" or "outbox") in the trades record; none for any other type.
nlohmann::json TradeProposals(const std::string& type, const nlohmann::json& trades);

// A row's title: "From <proposer>" in the inbox, "To <target>" in the outbox.
std::string TradeRowTitle(const std::string& type, const nlohmann::json& trade);

PageGroup manage_trades(const PageParams& params);

}  // namespace GamePages
