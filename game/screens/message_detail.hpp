#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/social.hpp"

// One message: its subject and content as the sender wrote them, a tap on a player's message
// opening the sender's scouting report, and for a message from another player on the "direct"
// list the Reply and Block (or Unblock) buttons.
namespace GamePages {

// True when the page offers Reply and Block: asked for, and the sender is not the player. The
// earlier screens ask with `allow_reply` true alone (strictFlag); the live ones with any set value.
bool OffersReply(const nlohmann::json& params, const records::MessageRecord& message,
                 std::optional<records::Id> playerId, bool strictFlag = false);

// "Message", the bubble with the subject over the content, and Reply and Block when offered.
std::shared_ptr<engine::display::Group> MessageDetailContent(const records::MessageRecord& message,
                                                             bool offersReply);

PageGroup message_detail(const PageParams& params);

}  // namespace GamePages
