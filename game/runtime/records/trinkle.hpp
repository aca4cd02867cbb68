#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The trinkle records: one trinkle as the server sends it, and a trophy of the trophy case.
namespace records {

struct TrinkleRecord {
    Id id = 0;
    std::optional<Id> trinkletypeid;
    std::string name;
    std::string type;      // the kind; "" when the server sends none (shown as "misc")
    std::string location;  // "equipped", "stash" or "trophy"
    std::int64_t quality = 0;
    int rarity = 0;                  // the rarity tier
    std::optional<double> research;  // a percentage, 100 fully researched; none when not sent
    std::int64_t life = 0;           // attacks left at this quality
    double attack = 0;
    double defense = 0;
    std::optional<Id> ownerid;
    std::optional<std::int64_t> _position;  // the place in a list the server ordered
};
// A trinkle as read, kept with the record as sent: the kit's trinkle rows and the trinkle detail
// draw from the sent record.
struct HeldTrinkle {
    TrinkleRecord trinkle;
    nlohmann::json sent;
};

// Incomplete without an id.
Read<TrinkleRecord> readTrinkle(const nlohmann::json& record);
// The members as far as they go, the id 0 when it has none: for a row or a rule that only shows
// a record handed on as it came.
TrinkleRecord trinkleAsShown(const nlohmann::json& record);
// A map keyed by trinkle id as text (or the empty list the server sends for an empty map). An
// entry that sends no id of its own takes its key; one whose id is bad, or that has neither, is
// left out, as are the entries past kLongestList.
Read<std::vector<TrinkleRecord>> readTrinkleMap(const nlohmann::json& map);
// The player record's trinkle maps as they came, for rules that hand a trinkle on in page params;
// the null value when there is none.
const nlohmann::json& equippedMap(const nlohmann::json& info);
const nlohmann::json& stashedMap(const nlohmann::json& info);

// The one with that id, or none.
const TrinkleRecord* findTrinkle(const std::vector<TrinkleRecord>& trinkles, Id id);

// A trinkle of the trophy case (the player record's `trophies`) or among the featured ones.
struct TrophyRecord {
    TrinkleRecord trinkle;
    std::optional<double> position;       // the place in the case; the featured use `_position`
    bool is_missing_trinkletype = false;  // the player's catalogue lacks the type
};
// Incomplete without an id.
Read<TrophyRecord> readTrophy(const nlohmann::json& record);
// A trophy with its record as the server sent it, to hand on in page params.
struct HeldTrophy {
    TrophyRecord trophy;
    nlohmann::json record;
};
// The trophies of a list (or of a map by id) in its order; the entries without an id are left
// out, a list that is no list is incomplete.
Read<std::vector<HeldTrophy>> readTrophyList(const nlohmann::json& list);
// The player record's `trophies`: incomplete when none are held.
Read<std::vector<HeldTrophy>> readHeldTrophies(const nlohmann::json& info);
// The same list as it came, for rules that take trophies from the params too.
const nlohmann::json& heldTrophyList(const nlohmann::json& info);

}  // namespace records
