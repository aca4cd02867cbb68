/*
 * Sends the player's trades, messages, blocks and favourites to the server and folds the replies
 * into the local data. A request goes out through runAction with callbacks that run once the
 * outcome is known; on success they store what came back and then open or reopen a page, so that
 * the page finds the new state. Trades are looked up in the outbox inside user::info, while blocks
 * sit in user::user_blocks, a separate list that blockUser edits in place and getBlocks replaces
 * whole. The page param `api_call` marks data as already fetched, and dropping it makes the page
 * fetch again.
 */
#include "models/model-user/social.hpp"

#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/social.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

using user::idParam;
using user::openPage;
using user::overwriteFrom;
using user::reopenCurrentPage;
using user::showReplyError;

using nlohmann::json;

// The current page's params as a fresh record the caller may change.
json currentParams() {
    const PageParams& params = globalRegistry.current_page_params;
    // Absent params, or params that are not an object, give an empty object: callers assign and
    // erase keys without checking, and erasing a key from a JSON null throws.
    return params && params->is_object() ? *params : json::object();
}

// A reference into the record, to be used at once and not kept across a reply that rebuilds the
// record.
const json& outbox() {
    return field(field(user::info, "trades"), "outbox");
}

// getBlocks stores what the reply holds under `blocks` unchecked, so the list may be null or of
// another type. It becomes an empty array here, because clearBlock erases a range and that throws
// on a JSON null.
json& blockList() {
    if (!user::user_blocks.is_array()) {
        user::user_blocks = json::array();
    }
    return user::user_blocks;
}

// The callback holds just the pointer `notice` and runs when the reply comes, so the text must
// outlive the request, as the string literals of acceptTrade and rejectTrade do.
void tradeDecision(const char* action, const json& tradeId, const char* notice) {
    user::runAction(action, {{"id", idParam(tradeId)}}, {.onSuccess = [notice](const json& reply) {
                        overwriteFrom(reply);
                        GamePages::ChangePage("home");
                        GameUtils::ShowNotice(notice);
                    }});
}

// The param name differs by endpoint (`add_id`, `remove_id`), hence `key`. The local favourites
// stay as they are until the reply brings the new list under `data`; there is no early edit as
// with blocks.
void changeFavorite(const char* action, const char* key, const json& playerId) {
    user::runAction(action, {{key, idParam(playerId)}}, {.onSuccess = [](const json& reply) {
                        user::overwriteFavorites(field(reply, "data"));
                        reopenCurrentPage();
                    }});
}

// Changes the local list and sends nothing. Repeating it does no harm: a player already blocked is
// not added twice, and clearing one who is not listed leaves the list alone.
void editBlocks(const json& playerId, bool unblock) {
    if (unblock) {
        user::clearBlock(playerId);
    } else {
        user::addTempBlock(playerId);
    }
}

// A mark-read reply rebuilds the record; with refresh the page on show reopens to fetch again.
void keepMarkedRead(const json& reply, bool refresh) {
    overwriteFrom(reply);
    if (refresh) {
        // Works on a copy, so the params of the page on show keep their `api_call` until openPage
        // gets the changed ones.
        json params = currentParams();
        params.erase("api_call");
        openPage(globalRegistry.current_page_name, std::move(params));
    }
}

}  // namespace

namespace user {

void proposeTrade(const json& playerId) {
    const json offered = idParam(GamePages::PageVariable(GamePages::kSelectedEquipped));
    const json asked = idParam(GamePages::PageVariable(GamePages::kSelectedOpponent));
    const double requestedGold = GamePages::RequestedGold();
    const double offeredGold = GamePages::OfferedGold();
    // One of the four is enough. With no trinkle chosen and gold of 0 requested and 50 offered,
    // the proposal goes out with both id params null.
    if (offered.is_null() && asked.is_null() && requestedGold == 0 && offeredGold == 0) {
        GameUtils::ShowError("No trinkle or gold selected");
        return;
    }
    json params = {{"targettrinkle_ids", asked},
                   {"usertrinkle_ids", offered},
                   {"target_money", numberValue(requestedGold)},
                   {"user_money", numberValue(offeredGold)},
                   {"target_id", idParam(playerId)}};
    // Shared by the success and reshow paths. It takes the params of the page on show when it
    // runs, not of the one the proposal was sent from, and changes `mode` alone.
    auto openMingling = [] {
        json params = currentParams();
        params["mode"] = "mingling";
        openPage("opponent_detail", std::move(params));
    };
    runAction("api/trade_propose", params,
              {.onSuccess =
                   [openMingling](const json& reply) {
                       // The record is rebuilt before the page opens, so the new trade is already
                       // in it.
                       overwriteFrom(reply);
                       openMingling();
                       GameUtils::ShowNotice("Trade Proposed");
                   },
               // The pending trade, when the server made it, with its cancel in place of a
               // second proposal.
               .reshow =
                   [openMingling, playerId] {
                       // Decided by the outbox as it stands when this runs: a trade to this player
                       // opens its page, otherwise showServerState takes over.
                       if (isTradingWith(playerId)) {
                           openMingling();
                       } else {
                           showServerState();
                       }
                   }});
}

void cancelTrade(const json& playerId) {
    // Callers know the player, not the trade, so the trade's id is looked up first. With no trade
    // to read, the error shows and no request is sent.
    const records::Read<records::TradeRecord> trade =
        records::readTrade(getProposedTradeByOpponent(playerId));
    if (!trade) {
        GameUtils::ShowError("Trade not found");
        return;
    }
    runAction("api/trade_cancel", {{"id", idParam(trade->id)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("trade_messaging");
                  GameUtils::ShowNotice("Trade Canceled");
              }});
}

void acceptTrade(const json& tradeId) {
    tradeDecision("api/trade_accept", tradeId, "Trade Accepted");
}

void rejectTrade(const json& tradeId) {
    tradeDecision("api/trade_reject", tradeId, "Trade Rejected");
}

bool isTradingWith(const json& playerId) {
    return !getProposedTradeByOpponent(playerId).is_null();
}

// Returns a copy, so the result stays valid after the record is rebuilt. With outbox targets 12,
// "40" and 40, asking for 40 gives the second entry: the search stops at the first match.
json getProposedTradeByOpponent(const json& playerId) {
    const json& trades = outbox();
    if (!trades.is_array()) {
        return nullptr;
    }
    auto found = std::find_if(trades.begin(), trades.end(), [&](const json& trade) {
        return idEq(field(trade, "targetid"), playerId);
    });
    return found == trades.end() ? json() : *found;
}

void getMessages(const json& types, const json& unread, const std::string& page) {
    // A value of the wrong type is replaced by null instead of being passed on, so a caller may
    // hand over whatever the page holds.
    json params = {{"types", types.is_string() ? types : json()},
                   {"unread_only", unread.is_number() ? unread : json()}};
    runAction("api/get_messages", params, {.onSuccess = [page](const json& reply) {
                  // The list is checked before the shared state is touched.
                  const json& messages = requireList(reply, "messages", "getMessages");
                  globalRegistry.tempData.push_back("fetched_messages");
                  if (info.is_object()) {
                      info["fetched_messages"] = messages;
                  }
                  // Starts from the params of the page on show when the reply lands, even if
                  // `page` names another one. From {"slide": 3} the page opens with {"api_call":
                  // true}: the mark keeps it from fetching again, and the old slide is not carried
                  // over.
                  json params = currentParams();
                  params["api_call"] = true;
                  params.erase("slide");
                  openPage(page, std::move(params));
              }});
}

void markReadMessages(const json& ids, bool refresh) {
    runAction("api/mark_as_read", {{"msg_id", idParam(ids)}},
              {.onSuccess = [refresh](const json& reply) { keepMarkedRead(reply, refresh); },
               .indicator = refresh});
}

// The empty onFailure takes the place of the usual failure handling, which markReadMessages leaves
// in force.
void markTypeRead(const std::string& type, bool refresh) {
    runAction("api/mark_type_as_read", {{"type", type}},
              {.onSuccess = [refresh](const json& reply) { keepMarkedRead(reply, refresh); },
               .onFailure = [](const json&) {},
               .indicator = refresh});
}

// `text` and `options` are stored in the callback because it runs after this function has
// returned.
void sendMessage(const json& playerId, const std::string& text, MessageOptions options) {
    closeTextField();
    runAction("api/send_message", {{"msg", text}, {"target_id", idParam(playerId)}},
              {.onSuccess =
                   [text, options = std::move(options)](const json& reply) {
                       GameUtils::KillModal();
                       overwriteFrom(reply);
                       // The handles do not keep their groups alive: if the page was left before
                       // the reply came, lock() gives nothing and the step is skipped. onComplete
                       // still runs, after both.
                       if (auto group = options.append_group.lock()) {
                           hooks().replyBubble(*group, text);
                       }
                       if (auto group = options.hide_group.lock()) {
                           group->setVisible(false);
                       }
                       if (options.onComplete) {
                           options.onComplete();
                       }
                   },
               .onFailure =
                   [](const json& reply) {
                       // A refusal without text writes an empty line; get<std::string>() on a
                       // value that is no string would throw.
                       const json& error = field(reply, "error");
                       GameUtils::ShowFormError(
                           "error", error.is_string() ? error.get<std::string>() : std::string());
                   },
               // Whether it went out cannot be told from the player: the dialog closes, so that
               // sending it again is a new message the player chose.
               .reshow = showServerState});
}

void blockUser(const json& playerId, bool unblock, ActionOptions options) {
    runAction(unblock ? "api/unblock" : "api/block", {{"block_id", idParam(playerId)}},
              {.onSuccess =
                   [playerId, unblock, options = std::move(options)](const json& reply) {
                       // The edit comes before the page reopens, since isBlocking answers from
                       // this list and not from the reply.
                       editBlocks(playerId, unblock);
                       overwriteFrom(reply);
                       reopenCurrentPage();
                       if (options.onComplete) {
                           options.onComplete();
                       }
                   },
               // The button must say what the server holds. Without a reply the server may have
               // made the change: the edit stands until the list fetched again says otherwise.
               .onFailure =
                   [playerId, unblock](const json& reply) {
                       // A refusal leaves the list alone. Without a usable reply to unblocking
                       // player 7, the entry for 7 goes at once, and the list getBlocks brings
                       // puts it back if the server still holds it. That fetch runs without the
                       // indicator and does not reopen the page. The error shows in both cases.
                       if (noUsableReply(reply)) {
                           editBlocks(playerId, unblock);
                           getBlocks();
                       }
                       showReplyError(reply);
                   }});
}

void getBlocks(bool show) {
    runAction("api/get_blocks", json::object(),
              {.onSuccess =
                   [show](const json& reply) {
                       // Replaces the whole list, entries added by addTempBlock included. A reply
                       // without `blocks` is stored too; blockList turns it into an empty array at
                       // the next edit.
                       user_blocks = field(field(reply, "data"), "blocks");
                       if (show) {
                           json params = currentParams();
                           params["api_call"] = true;
                           openPage(globalRegistry.current_page_name, std::move(params));
                       }
                   },
               .indicator = show});
}

// A list that cannot be read counts as the default value of valueOr() instead of failing, so this
// may be asked before getBlocks has answered.
bool isBlocking(const json& playerId) {
    return records::isBlocked(records::readBlockList(user_blocks).valueOr(), playerId);
}

void addTempBlock(const json& playerId) {
    json& blocks = blockList();
    if (isBlocking(playerId)) {
        return;
    }
    // The double braces append one object, {"blockid": id}, the shape clearBlock searches for.
    blocks.push_back({{"blockid", playerId}});
}

// Removes every entry of the player, not just the first: 5, 9, 5 cleared of 5 leaves 9.
void clearBlock(const json& playerId) {
    json& blocks = blockList();
    blocks.erase(
        std::remove_if(blocks.begin(), blocks.end(),
                       [&](const json& entry) { return idEq(field(entry, "blockid"), playerId); }),
        blocks.end());
}

void addFavorite(const json& playerId) {
    changeFavorite("api/favorites_add", "add_id", playerId);
}

void removeFavorite(const json& playerId) {
    changeFavorite("api/favorites_remove", "remove_id", playerId);
}

void getFavorites() {
    runAction("api/favorites_get", json::object(),
              whileOnPage({.onSuccess =
                               [](const json& reply) {
                                   overwriteFavorites(field(reply, "data"));
                                   // Opens with params of its own, so nothing of the page on show
                                   // is carried over, unlike in getMessages.
                                   openPage("favorites", {{"api_call", true}});
                               },
                           .onFailure = resetThenShowError}));
}

}  // namespace user
