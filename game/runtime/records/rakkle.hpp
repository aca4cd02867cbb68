#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"
#include "runtime/records/trinkle.hpp"

// The rakkle records: the sites a player can travel to, the reply of a search, and what the
// player record keeps of the last search for the rakkle screen.
namespace records {

// One site of the site list.
struct RakkleSiteRow {
    Id id = 0;  // sent as `siteid` to travel there
    std::string name;
    std::string description;
    std::optional<std::int64_t> level;  // the level the site is meant for
    std::vector<Id> trinkles;           // the types whose trophies unlock the site
};
// Incomplete without an id.
Read<RakkleSiteRow> readRakkleSite(const nlohmann::json& record);

// The site list as the "api/rakkle_sites" reply gives it, and as the rakkle page's params carry
// it on.
struct RakkleSites {
    std::vector<RakkleSiteRow> sites;
    std::set<Id> unlocked;                      // the sites the unlock map holds 1 for
    std::map<Id, std::string> trinkletypehash;  // type id to the type's name
    bool has_sites = false;                     // the list was given (the second pass)
};
// Incomplete when `sites` is given but not a list.
Read<RakkleSites> readRakkleSites(const nlohmann::json& data);

// The data of "api/rakkle": the player's new figures, then the finds or a hostile encounter.
struct RakkleResult {
    std::optional<double> user_gold;
    std::optional<double> user_energy;
    std::optional<double> user_xp;
    std::optional<double> energy_lastupdate;
    std::optional<double> energy_nexttick;
    bool has_rakkled = false;  // the search found trinkles (possibly none)
    std::vector<TrinkleRecord> rakkled;
    std::vector<Id> has_trinkletypeids;
    std::vector<Id> excludeids;  // equipped trinkles that are no longer equipped
    bool has_hostile = false;    // a hostile met the player instead
    std::string hostile_name;
    std::string hostile_quote;
    std::vector<TrinkleRecord> hostiletrinkles;
    std::vector<TrinkleRecord> user_items_equipped;  // of `user_trinkles`
};
// Incomplete when the finds or a trinkle map are of the wrong kind.
Read<RakkleResult> readRakkleResult(const nlohmann::json& data);

// What the player record keeps of the last search.
struct RakkleHeld {
    bool has_rakkled = false;  // `rakkled` is held, even empty
    bool has_hostile = false;
    std::vector<TrinkleRecord> rakkled;
    std::vector<Id> has_trinkletypeids;
};
RakkleHeld readRakkleHeld(const nlohmann::json& info);
// The finds as the server sent them, for the kit's item rows; the empty list when none.
const nlohmann::json& rakkledRows(const nlohmann::json& info);

}  // namespace records
