#pragma once

#include "lib/db-utils.hpp"

#include <nlohmann/json.hpp>

// The player model: the player record as the server last sent it, and the one local row that
// the device keeps about its player (server id, e-mail, name and the device-only settings).
namespace user {

// The player record; null before the first rebuild and after the account is refused.
extern nlohmann::json info;
// The local row as last read from the user database; an empty record when there is none.
extern nlohmann::json stored_user;

// Rebuilds the record from a FullUserResult (the reply data carrying the whole player) and sets
// the app badge to the unread count. A result of another account than the record's starts from a
// fresh record that keeps only the device-only settings. Raises, changing nothing, when the
// result lacks `user`, `user_data` or `unread_messages`.
void overwriteUser(const nlohmann::json& result);

// Unread messages: all without a filter, of one type for a text, of the listed types for a list.
int unreadMessageCount(const nlohmann::json& filter = nullptr);

// Stores the favourites reply's `favorites` and their ids, joined by ",", as the stats' `favs`.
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

// Drops the record and the stored row, as at start.
void reset();

}  // namespace user

namespace UserUtils {

// Opens the user database, creating `user_data` and adding the columns an older file lacks; the
// caller closes the connection.
dbBase::Connection InitUsersTable();

}  // namespace UserUtils
