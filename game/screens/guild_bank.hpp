#pragma once

#include <string>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"

// The guild bank: the gold a guild holds, a deposit for everyone and a withdrawal for its master
// and officers, and the way into the deposit and withdrawal pages of the activity log. The record
// travels in the params; without one the bank fetches the player's own guild.
namespace GamePages {

// What the bank shows of the hall's record beside the master's line of the hall.
struct BankView {
    std::string gold;       // the bank's gold with thousands separators, 0 when absent
    bool withdraw = false;  // the record names the viewer master or officer
};
BankView GuildBankView(const records::GuildInfoRecord& record);

// Fetches the player's own guild and reopens the bank with it (FetchFirstVisit), or leaves for
// the guild list when the reopen holds no record; a player in no guild goes to the guild list
// with an error. True while the bank shows only its background.
bool FetchBankFirst(const nlohmann::json& params);

// The header (name, master, gold) and the two rows of buttons, from the top of a list's content.
std::shared_ptr<engine::display::Group> GuildBankContent(const records::GuildInfoRecord& record);

PageGroup guild_bank(const PageParams& params);

}  // namespace GamePages
