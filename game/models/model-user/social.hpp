#pragma once

#include "engine/display.hpp"
#include "model-user.hpp"
#include "models/model-user/actions.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// The social side of the player model: trades, messages, blocks and favourites.
namespace user {

// Trades. A proposal reads the page variables `selected_equipped`, `selected_opponent`,
// `requested_gold` and `offered_gold`; with nothing chosen it sends nothing.
void proposeTrade(const nlohmann::json& playerId);
// Cancels the player's first outbox trade to that player ("Trade not found" when none).
void cancelTrade(const nlohmann::json& playerId);
void acceptTrade(const nlohmann::json& tradeId);
void rejectTrade(const nlohmann::json& tradeId);
// The outbox lookups; ids match by value, whether held as numbers or as text.
bool isTradingWith(const nlohmann::json& playerId);
// The first outbox trade to that player, or null.
nlohmann::json getProposedTradeByOpponent(const nlohmann::json& playerId);

// Messages. types is one type or several joined by ","; the unread flag goes out only when it is
// a number. The reply's messages fill `fetched_messages` and the page reopens with `api_call`.
void getMessages(const nlohmann::json& types = nullptr, const nlohmann::json& unread = nullptr,
                 const std::string& page = "manage_messages");
// One id or a list of them. Without refresh it runs without the indicator and opens nothing.
void markReadMessages(const nlohmann::json& ids, bool refresh = false);
// As markReadMessages for every message of a type; a failure shows nothing.
void markTypeRead(const std::string& type, bool refresh = false);

// What the message dialog's sender does after a successful send: the sent text is added to
// append_group, hide_group is hidden, then onComplete runs.
struct MessageOptions {
    engine::display::Handle<engine::display::Group> append_group;
    engine::display::Handle<engine::display::Group> hide_group;
    std::function<void()> onComplete;
};
// Sends the text typed in the message dialog to the player; a refusal goes into the dialog's
// `error` line and the dialog stays open.
void sendMessage(const nlohmann::json& playerId, const std::string& text,
                 MessageOptions options = {});

// Blocks or unblocks; the local list changes when the server accepts, or when no usable reply
// came (then the list is fetched again).
void blockUser(const nlohmann::json& playerId, bool unblock = false, ActionOptions options = {});
// Fetches the block list; with show, under the indicator, reopening the page afterwards.
void getBlocks(bool show = false);
bool isBlocking(const nlohmann::json& playerId);
void addTempBlock(const nlohmann::json& playerId);
void clearBlock(const nlohmann::json& playerId);

// Favourites.
void addFavorite(const nlohmann::json& playerId);
void removeFavorite(const nlohmann::json& playerId);
void getFavorites();

}  // namespace user
