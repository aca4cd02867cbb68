#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/social.hpp"

// One trade proposal: what the proposer gives and what they ask for, trinkle by trinkle and in
// gold, with Reject and Accept for one made to the player and Cancel Request for one they sent.
namespace GamePages {

// True when the proposal was made to the player: its target is the player.
bool IsIncomingTrade(const records::TradeRecord& trade, std::optional<records::Id> playerId);

// The first box's heading.
std::string TradeHeading(const records::TradeRecord& trade, bool incoming);

// The ids as map-key text in order; an empty list still gives one (empty) id, a row of nothing.
std::vector<std::string> TradeItemIds(const std::vector<records::Id>& ids);

// "and <amount> gold", the amount with its thousands commas.
std::string TradeGoldLine(std::int64_t amount);

// Both sides of the trade and the player's decisions, from the top of a list's content.
std::shared_ptr<engine::display::Group> TradeDetailContent(const records::TradeRecord& trade);

PageGroup trade_detail(const PageParams& params);

}  // namespace GamePages
