#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/player.hpp"
#include "runtime/records/read.hpp"
#include "runtime/records/trinkle.hpp"

// The other players the screens show (the arena, the favourites, the leaderboards, the player
// lists), their fights with the player, the hostile met while rakkling, and the player record's
// caches of them.
namespace records {

struct OpponentUserData {
    std::optional<Id> id;  // none for a hostile
    std::optional<std::string> user_name;
    double protect_timeout = 0;  // seconds since the epoch until which no one may attack; 0: none
};

struct OpponentAccount {
    std::string email;  // sent with a Facebook friend's entry only
};

struct OpponentRecord {
    OpponentUserData user_data;
    OpponentAccount user;
    std::optional<std::string> guild_shortname;  // none without a guild
    std::vector<TrinkleRecord> user_items_equipped;
    std::optional<TrophySummary> summary;
    // A hostile shown as an opponent: its own name and quote; a Facebook friend's entry carries
    // the friend's name too.
    std::string name;
    std::string quote;
    // The parts as sent: the record is handed on to the actions and the pages it opens, and the
    // trinkle rows and trophy panel of the kit still take JSON. Equipped entries without members
    // are left out of the map; null when the record has no map.
    struct Sent {
        nlohmann::json record;
        nlohmann::json user_items_equipped;
        nlohmann::json summary;
    } sent;
};
// Incomplete when it is no record, or when its id is given but no positive whole number; an
// absent id is kept as none (a hostile has none). An equipped trinkle without an id of its own has
// its map key's; those with neither are left out.
Read<OpponentRecord> readOpponent(const nlohmann::json& record);
// The favourites as the stats send them: one text of ids joined by ",", or a list.
std::vector<Id> readFavs(const nlohmann::json& favs);
// A list, or a record keyed by rank or id, in its order; incomplete entries are left out.
Read<std::vector<OpponentRecord>> readOpponentList(const nlohmann::json& list);
// The records as sent, for the builders that hand them on.
std::vector<nlohmann::json> sentRecords(const std::vector<OpponentRecord>& opponents);

struct HostileEncounterRecord {
    std::string name;
    std::string quote;
    std::vector<TrinkleRecord> user_items_equipped;
    nlohmann::json sent_items;  // for the kit's trinkle rows; null without any
};
// Incomplete when it is no record.
Read<HostileEncounterRecord> readHostile(const nlohmann::json& record);
// The hostile as the opponent screen shows it: an empty `user_data`, so no id, tag or protection.
OpponentRecord HostileAsOpponent(const HostileEncounterRecord& hostile);

struct FightRound {
    std::string note;
    std::optional<Id> attacker;
    bool kill = false;
    std::optional<std::string> extra;
    double points = 0;
    std::optional<std::string> bonus;
    std::optional<std::string> broken;  // the trinkle that broke
};

struct FightNote {
    std::optional<std::string> end_result;
    std::vector<FightRound> rounds;
};

struct FightRecord {
    std::optional<double> created;  // seconds since the epoch
    std::optional<Id> attacker_id;
    std::optional<Id> defender_id;
    std::optional<Id> winner_id;
    FightNote note;
};
// Incomplete when it is no record; rounds that are no records are left out.
Read<FightRecord> readFight(const nlohmann::json& record);

// The data of "api/fight" (and, without `fight_history`, of "api/hostile_fight").
struct FightResult {
    std::string outcome;  // "win" or "loss"
    std::optional<std::int64_t> user_gold;
    std::optional<std::int64_t> user_energy;
    std::optional<double> energy_nexttick;
    std::optional<std::int64_t> user_xp;
    std::optional<FightRecord> fight_history;
    std::optional<std::vector<TrinkleRecord>> usertrinkles;  // the new equipped map, on a win
};
// Incomplete unless the outcome is "win" or "loss", or with a trinkle map of the wrong kind.
Read<FightResult> readFightResult(const nlohmann::json& data);

// The player record's fight history: the fights in the reply's order and the other players by id.
struct FightHistory {
    std::map<Id, OpponentRecord> opponents;
    std::vector<FightRecord> fights;
};
FightHistory readFightHistoryOf(const nlohmann::json& history);
// The other players of a fight history, keyed by their id as text; keys that are no id and
// incomplete records are left out.
std::map<Id, OpponentRecord> readOpponentMap(const nlohmann::json& map);

// A guild entry of the guild leaderboard; the row itself is the guild's own kit builder's.
struct GuildLeader {
    std::optional<Id> id;
    nlohmann::json guild;  // the `GuildRow` as sent
};

// One king of the hill: a strength leader of the hour, the day or all time.
struct HillKing {
    std::optional<Id> id;
    std::string user_name;
};
struct HillKings {
    std::optional<HillKing> hour;
    std::optional<HillKing> day;
    std::optional<HillKing> alltime;
};

// The screen caches of the player record; none until their fetch stored them. A cache of the
// wrong kind reads as empty, so the screen shows its empty state.
std::optional<std::vector<OpponentRecord>> readArenaOpponents(const nlohmann::json& info);
std::optional<std::vector<OpponentRecord>> readFavorites(const nlohmann::json& info);
std::optional<std::vector<OpponentRecord>> readLeaders(const nlohmann::json& info);
std::optional<std::vector<GuildLeader>> readGuildLeaders(const nlohmann::json& info);
std::optional<std::vector<OpponentRecord>> readStrengthLeaders(const nlohmann::json& info);

// The board a held leaders list was fetched for, as the request asked it: its `type` ("" for the
// strength board) and `rarity` (none: every rarity).
struct LeadersAsked {
    std::string type;
    std::optional<int> rarity;
    bool operator==(const LeadersAsked&) const = default;
};
// `leaders_asked` and `strength_leaders_asked` of the player record; none until a fetch stored
// one.
std::optional<LeadersAsked> readLeadersAsked(const nlohmann::json& info);
std::optional<LeadersAsked> readStrengthLeadersAsked(const nlohmann::json& info);
// The `leaders` of an "api/leaders" or "api/leaders_attack_defense" reply as it came, for the
// player record to keep; incomplete when it is neither a list nor a record.
Read<nlohmann::json> readLeadersReply(const nlohmann::json& data);
std::optional<FightHistory> readFightHistory(const nlohmann::json& info);
HillKings readHillKings(const nlohmann::json& info);
std::optional<HostileEncounterRecord> readHostileOf(const nlohmann::json& info);

}  // namespace records
