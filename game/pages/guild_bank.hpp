#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "lib/pages.hpp"

// The guild bank: the gold a guild holds, a deposit for everyone and a withdrawal for its master
// and officers, and the way into the deposit and withdrawal pages of the activity log. The record
// travels in the params; without one the bank fetches the player's own guild.
namespace GamePages {

// What the bank shows of the hall's record beside the master's line of the hall.
struct BankView {
    std::string gold;       // the bank's gold with thousands separators, 0 when absent
    bool withdraw = false;  // the record names the viewer master or officer
};
BankView GuildBankView(const nlohmann::json& record);

PageGroup guild_bank(const PageParams& params);

}  // namespace GamePages
