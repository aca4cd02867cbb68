#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/player.hpp"
#include "runtime/records/read.hpp"

// What the settings page, the message menus and the account dialogs read: the player's links and
// device settings, the content record's message types, the unread counts by type, and the one row
// of the user database.
namespace records {

// The members of the player record the settings page and the account dialogs read. A link is made
// when its member holds a text (or a number); `audio_enabled` is none while never stored.
struct AccountSettings {
    std::optional<double> audio_enabled;
    std::string preferred_trinkle_sort;             // of the stats; "" when none
    std::vector<std::string> notification_options;  // of the stats: type and method joined by "_"
    std::string facebook_access_token;
    std::string twitter_usertoken;
    std::string email;
    std::string cell_number;
    std::string sms_username;
    std::string email_username;
    std::string message;  // a draft the message dialogs start from
};
AccountSettings readAccountSettings(const nlohmann::json& info);

// The unread messages of the given types, a type named twice counted twice; at most a billion.
int countUnread(const std::vector<UnreadCount>& unread, const std::vector<std::string>& types);

// The one row of the user database: the server id, e-mail, user name and the device-only
// settings. The switches read as on while never stored; `tutorials_complete` is as stored, "" when
// unset. The access token is the one the row reader took from the protected storage.
struct LocalUserRow {
    std::optional<Id> id;
    std::string email;
    std::string user_name;
    bool audio_enabled = true;
    std::string facebook_access_token;
    std::optional<double> facebook_access_token_ts;  // server-clock seconds of the last write
    bool chat_bar_enabled = true;
    bool chat_splitscreen_enabled = true;
    std::string tutorials_complete;
};
// Incomplete when there is no row (the empty record) or its id is given but no player id.
Read<LocalUserRow> readLocalUserRow(const nlohmann::json& row);

}  // namespace records
