#pragma once

#include "runtime/db-utils.hpp"
#include "runtime/hooks.hpp"
#include "runtime/record.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::display {
class Group;
}

// The player model: the player record as the server last sent it, and the one local row that
// the device keeps about its player (server id, e-mail, name and the device-only settings).
namespace user {

// Raised by a reply handler, before it changes anything, when the reply's data is not of the
// shape it takes: the reply is then as unusable as one that failed its check.
struct BadReply : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The local row as last read from the user database; an empty record when there is none.
extern nlohmann::json stored_user;

// The block list, beside the player record: entries each with `blockid`; null until fetched or
// first edited, which blocks nobody.
extern nlohmann::json user_blocks;

// A server text worth showing: a text that is not empty.
bool hasErrorText(const nlohmann::json& reply);

// True for a FullUserResult: the reply data carrying the whole player (`user`, `user_data` and
// `unread_messages`).
bool isFullUserResult(const nlohmann::json& result);

// Rebuilds the record from a FullUserResult (the reply data carrying the whole player) and sets
// the app badge to the unread count. A result of another account than the record's starts from a
// fresh record that keeps only the device-only settings. Raises BadReply, changing nothing, for
// any other result.
void overwriteUser(const nlohmann::json& result);
// Hands the record's id to the offer wall, once a record exists.
void startOfferWall();

// Unread messages: all without a filter, of one type for a text, of the listed types for a list.
int unreadMessageCount(const nlohmann::json& filter = nullptr);

// Stores the favourites reply's `favorites` and their ids, joined by ",", as the stats' `favs`;
// raises BadReply, changing nothing, without that list.
void overwriteFavorites(const nlohmann::json& data);

// After a player fetch: puts the local row's device-only settings into the record (absent where
// the row has none) and marks `items_token` "1".
void applyStoredSettings(const nlohmann::json& row);

// The local row (the access token taken from protected storage), or an empty record.
nlohmann::json getDBUser();
// Writes row 1 from the record, filling the settings' defaults into it first; the access token
// goes to protected storage, never into the database.
void storeUserInDB();
// Deletes the row and the stored access token.
bool clearDBUser();

// Each flips one device-only setting of the record (absent counts as on), stores the row and
// reopens the page on show with its params.
bool toggleAudio();
bool toggleChatbar();
bool toggleChatsplitscreen();

// The player record to write into; raises, naming the action, when there is none.
nlohmann::json& requireRecord(std::string_view action);

// The player fetch. One runs at a time (the flag `get_user` of globalRegistry.active_fetches):
// a call while one runs starts no request, and its callback runs when the running fetch
// succeeds; a shown call makes a quiet running fetch shown. Only a refusal that says the account
// is unknown on this device signs it out and opens "new_user"; the local row then goes, unless
// the refused id is not the one the server accepted from this device (lost or made anew): the
// row stays and the log-in dialog asks for its account. Any other refusal, no usable
// reply and a success without a whole player keep the account and the local row: a shown fetch
// shows the "Connection Troubles" prompt (with the refusal's text, when it has one) whose "Retry"
// fetches again; a quiet one only restarts the record's age. On success the record is rebuilt,
// the local row's device-only settings go back into it, and the callbacks run; after a failure
// that keeps the account, the onFailure callbacks run.
using FetchCallback = std::function<void()>;
void getUser(const std::string& deviceId, FetchCallback callback = {}, bool show_indicator = true,
             FetchCallback onFailure = {});

// What the "Connection Troubles" prompt says for a failed reply: a refusal's own text; for no
// usable reply, the call to reconnect.
std::string troubleText(const nlohmann::json& reply);

// Reopens the page on show with its own params, set not to slide.
void refreshPage();

// Redraws the energy and gold read-outs of the stat group from the stats.
void updateStats();

// The one-second tick: the energy countdown, the quiet refreshes, the waiting notices and the
// open modal kept in front.
void updateTimers();

// Drops the record, the stored row and the block list, and forgets a running fetch, as at start.
void reset();

// What the layers above the model (the chat and the kit) do at its steps. Start-up and the
// game's reset set them; each list runs in the order it was filled.
struct Hooks {
    // A player fetch has rebuilt the record, before the offer wall and the fetch's callbacks.
    HookList<> afterFetch;
    // A chat setting was flipped (`on`: now enabled), before the page on show reopens.
    HookList<bool> onChatToggled;
    // The account is signed out, before its local row goes (or stays for a log-in).
    HookList<> onSignOut;
    // The store reported a transaction, before the activity indicator hides.
    HookList<> onTransaction;
    // Each tells whether something over home would be hidden by redrawing it (an open chat room).
    std::vector<std::function<bool()>> coversHome;
    // The model draws nothing: the kit draws these for it.
    // The "Connection Troubles" prompt saying text; its "Retry" runs retry.
    std::function<void(const std::string& text, std::function<void()> retry)> showTroubles;
    // The log-in dialog with the name filled in, saying why it asks.
    std::function<void(const std::string& name, const std::string& why)> askToLogIn;
    // The sent text added to group as a bubble headed "You replied with".
    std::function<void(engine::display::Group& group, const std::string& text)> replyBubble;
    // The beginner's way out of beginner mode, a panel for a notice.
    std::function<std::shared_ptr<engine::display::Group>()> beginnerProgress;
};
Hooks& hooks();

}  // namespace user

namespace UserUtils {

// Opens the user database, creating `user_data` and adding the columns an older file lacks; the
// caller closes the connection.
dbBase::Connection InitUsersTable();

// The options of one player fetch, shared with its starter: a shown caller who joins a quiet
// fetch turns it shown before the reply comes.
struct GetUserInfoOptions {
    // Runs with the reply of a successful fetch.
    std::function<void(const nlohmann::json& reply)> callback;
    bool show_indicator = true;
};

// Sends "api/get_user" with the stored server id (null: none) and handles its outcomes: success
// with a whole player (the options' callback), the account unknown, or any other failure.
void GetUserInfo(const std::string& deviceId, const nlohmann::json& userId,
                 std::shared_ptr<GetUserInfoOptions> options);

}  // namespace UserUtils
