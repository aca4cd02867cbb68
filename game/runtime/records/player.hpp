#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"
#include "runtime/records/social.hpp"
#include "runtime/records/trinkle.hpp"

// The player's records: the stats, the account keys, the unread counts and the trophy summary
// of the player record, and the reply that carries the whole player.
namespace records {

// The player's stats (`data` of the player record, the reply's `user_data`).
struct PlayerStats {
    std::optional<Id> id;
    std::string user_name;
    std::int64_t money = 0;          // gold
    std::int64_t money_premium = 0;  // premium cash
    std::int64_t energy = 0;
    std::int64_t energy_max = 0;
    // Whole seconds to the next point, within [0, kLargestCount]; none when none is due.
    std::optional<double> energy_nexttick;
    std::int64_t experience = 0;
    std::optional<std::int64_t> experience_for_nextlevel;  // the `total` of its record
    std::int64_t level = 0;
    std::int64_t mode = 0;  // 0: beginner mode; above 0: full mode
    std::optional<Id> guildid;
    std::int64_t numslots = 0;
    std::int64_t stashsize = 0;
    std::optional<Id> siteid;
    std::vector<Id> favs;
    std::vector<std::string> achievements;  // compared as text
    std::vector<Id> featured_trophy_ids;
    std::vector<std::string> notification_options;  // message type and method joined by "_"
    std::string preferred_trinkle_sort;
    std::int64_t rakkle = 0;  // rakkles done
};
PlayerStats readPlayerStats(const nlohmann::json& data);

// The account keys and device-only settings of the player record.
struct PlayerAccount {
    std::optional<Id> id;
    std::string user_name;
    std::string email;
    bool password_set = false;
    std::string guild_shortname;  // the `shortname` of the player's `guild`; "" without one
    bool is_guild_master = false;
    bool is_guild_officer = false;
    bool has_fb_token = false;
    bool tutorial = false;  // the tutorial is finished
    bool audio_enabled = false;
    bool chat_bar_enabled = false;
    bool chat_splitscreen_enabled = false;
    std::int64_t tutorials_complete = 0;
    std::optional<double> last_update;  // the server-clock estimate of the last rebuild
};
PlayerAccount readPlayerAccount(const nlohmann::json& info);

// One entry of the unread counts: a message type and how many of it are unread.
struct UnreadCount {
    std::string type;
    std::int64_t num = 0;
};
Read<std::vector<UnreadCount>> readUnreadCounts(const nlohmann::json& list);

// The trophy-case summary; the maps are keyed by the rarity tier.
struct TrophySummary {
    std::map<int, std::int64_t> num_rarity;
    std::map<int, double> ave_quality;
    std::int64_t num_total = 0;
    std::int64_t num_sets = 0;
    std::optional<std::int64_t> rank;
};
TrophySummary readTrophySummary(const nlohmann::json& summary);
// A map from the rarity tier as text to a count, as the summary and the content record send it;
// entries that are no tier or no number are left out.
std::map<int, std::int64_t> readCountsByRarity(const nlohmann::json& map);

// The typed face of the player record: what the top bar, home and the screens read of it.
struct PlayerFace {
    PlayerAccount account;
    PlayerStats stats;
    std::vector<UnreadCount> unread;
    TrophySummary summary;
};
// Of a player record as the model holds it; members that are missing or odd read as their
// defaults.
PlayerFace readPlayerFace(const nlohmann::json& info);

// The reply data that carries the whole player. The model keeps the reply's JSON as the player
// record; this reader checks it before the rebuild.
struct FullUserResult {
    PlayerAccount user;
    PlayerStats user_data;
    std::vector<TrinkleRecord> user_items_equipped;
    std::vector<TrinkleRecord> user_items_stashed;
    std::vector<UnreadCount> unread_messages;
    Trades user_trades;
    TrophySummary summary;
    bool is_guild_master = false;
    bool is_guild_officer = false;
};
// Incomplete without the records `user` and `user_data` and the list `unread_messages`, without
// an account id that is a positive whole number, with a stats id that is given (null too) but is
// not one, or with trinkle maps or trade lists of the wrong kind.
Read<FullUserResult> readFullUserResult(const nlohmann::json& data);

}  // namespace records
