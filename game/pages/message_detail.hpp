#pragma once

#include <nlohmann/json.hpp>

#include "lib/pages.hpp"

// One message: its subject and content as the sender wrote them, a tap on a player's message
// opening the sender's scouting report, and for a message from another player on the "direct"
// list the Reply and Block (or Unblock) buttons.
namespace GamePages {

// True when the page offers Reply and Block: asked for, and the sender is not the player.
bool OffersReply(const nlohmann::json& params, const nlohmann::json& playerId);

PageGroup message_detail(const PageParams& params);

}  // namespace GamePages
