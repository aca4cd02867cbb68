#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The trinkle records: one trinkle as the server sends it, and the catalogue rows of its type and
// of the sets types make up.
namespace records {

struct TrinkleRecord {
    Id id = 0;
    std::optional<Id> trinkletypeid;
    std::string name;
    std::string type;      // the kind; "" when the server sends none (shown as "misc")
    std::string location;  // "equipped", "stash" or "trophy"
    std::int64_t quality = 0;
    int rarity = 0;         // the rarity tier
    double research = 0;    // a percentage; 100 is fully researched
    std::int64_t life = 0;  // attacks left at this quality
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
// A map keyed by trinkle id as text (or the empty list the server sends for an empty map); the
// entries without an id are left out.
Read<std::vector<TrinkleRecord>> readTrinkleMap(const nlohmann::json& map);
// The one with that id, or none.
const TrinkleRecord* findTrinkle(const std::vector<TrinkleRecord>& trinkles, Id id);

}  // namespace records
