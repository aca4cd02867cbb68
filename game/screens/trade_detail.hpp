#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"

// One trade proposal: what the proposer gives and what they ask for, trinkle by trinkle and in
// gold, with Reject and Accept for one made to the player and Cancel Request for one they sent.
namespace GamePages {

// True when the proposal was made to the player: its target is the player, ids as numbers.
bool IsIncomingTrade(const nlohmann::json& trade, const nlohmann::json& playerId);

// The first box's heading.
std::string TradeHeading(const nlohmann::json& trade, bool incoming);

// The ids of a comma list in order; an empty list still gives one (empty) id, a row of nothing.
std::vector<std::string> TradeItemIds(const nlohmann::json& list);

// "and <amount> gold", the amount with its thousands commas.
std::string TradeGoldLine(const nlohmann::json& amount);

// Both sides of the trade and the player's decisions, from the top of a list's content.
std::shared_ptr<engine::display::Group> TradeDetailContent(const nlohmann::json& trade);

PageGroup trade_detail(const PageParams& params);

}  // namespace GamePages
