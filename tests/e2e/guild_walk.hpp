// What the guild walks share: a new player who can found a guild, the script that founds it and
// the one that fills in a deposit into its bank.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace guildwalk {

// A new player rich enough to found a guild, with a fully researched Moth Lantern in the bag;
// fullMode also opens the game's full mode.
inline nlohmann::json newFounder(bool fullMode = false) {
    nlohmann::json data = {{"money", 20000}};
    if (fullMode) {
        data["mode"] = 1;
    }
    return {{"user_data", data},
            {"user_items_stashed",
             {{"9901",
               {{"id", 9901},
                {"trinkletypeid", 1002},
                {"name", "Moth Lantern"},
                {"type", "Light"},
                {"location", "stash"},
                {"quality", 4},
                {"rarity", 2},
                {"research", 100},
                {"attack", 2},
                {"defense", 5},
                {"life", 20}}}}}};
}

// On the guild list: its "Start One!", the form filled in for "Lamplighters [LAMP]" and sent,
// then the hall of the new guild; beforeSubmit runs on the filled-in form.
inline std::string startLamplighters(const std::string& beforeSubmit = "") {
    return "wait text Start One!\n"
           "tap text Start One!\n"
           "wait text Create a Guild\n"
           "sleep 300\n"
           "tap at 160 190\n"
           "type Lamplighters\n"
           "tap at 160 242\n"
           "type LAMP\n" +
           beforeSubmit +
           "tap text Submit\n"
           "wait text Lamplighters [LAMP]\n";
}

// From any page: the guild list opened, then startLamplighters.
inline std::string foundLamplighters(const std::string& beforeSubmit = "") {
    return "open guild_list\n" + startLamplighters(beforeSubmit);
}

// From the hall of [LAMP]: its bank's deposit form filled in with the amount, not yet sent.
inline std::string fillLampDeposit(const std::string& amount) {
    return "tap image images/buttons/safe_UP.png\n"
           "wait page guild_bank\n"
           "wait text Withdraw\n"
           "tap text Deposit\n"
           "wait text Give Gold to [LAMP]\n"
           "sleep 300\n"
           "tap at 160 171\n"
           "key backspace\n"
           "type " +
           amount + "\n";
}

}  // namespace guildwalk
