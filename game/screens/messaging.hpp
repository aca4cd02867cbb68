#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/player.hpp"

// The message categories: trades, battles, player messages, story and news, and in full mode the
// guild messages, each labelled with its unread count from the player record. It never fetches.
namespace GamePages {

struct MessageCategory {
    std::string label;
    std::vector<std::string> types;  // the unread types counted behind the label
    std::string page;
    nlohmann::json params;  // what the page opens with
    bool guild = false;     // listed under "Guilds"
};

// The rows in the order shown: the guild rows only in full mode, "Guild Admissions" only for a
// guild's master or officer, who count guildapplied and guildaccepted there and nowhere else.
// The earlier menu shows the guild rows in every mode and titles the news list "News".
enum class MessageMenu { Live, Earlier };
std::vector<MessageCategory> MessageCategories(bool fullMode, bool guildLeader,
                                               MessageMenu menu = MessageMenu::Live);

// True when the account names the player a guild's master or officer.
bool IsGuildLeader(const records::PlayerAccount& account);

PageGroup messaging(const PageParams& params);

}  // namespace GamePages
