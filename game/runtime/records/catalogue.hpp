#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The trinkle catalogue: the rows of a trinkle type and of a set the content database holds
// (and the server's type records, of the same columns), and the entries of a trinkle's
// ownership history.
namespace records {

struct TrinkleTypeRow {
    Id id = 0;
    std::string name;
    std::string type;  // the kind, shown beside the name
    double attack = 0;
    double defense = 0;
    int rarity = 0;  // the rarity tier
    bool disable = false;
    std::string quote;  // the line of flavour text; "" for none
};
// Incomplete without an id, or with a name, kind or quote that is neither a text nor a number
// (the content database could not store it).
Read<TrinkleTypeRow> readTrinkleType(const nlohmann::json& row);
// The members as far as they go, the id 0 when it has none: for a row that only shows it.
TrinkleTypeRow trinkleTypeAsShown(const nlohmann::json& row);
// Types keyed by the id as text (as GetByIdlistHash gives them), by id; a row that sends no id of
// its own takes its key, and one with a bad id is left out.
std::map<Id, TrinkleTypeRow> readTrinkleTypeMap(const nlohmann::json& map);

// The reply data of "api/get_trinkletype": its one `trinkletype`, or the `trinkletype_list`, whose
// incomplete records are left out; a reply without that list is incomplete.
Read<TrinkleTypeRow> readTrinkletypeReply(const nlohmann::json& data);
Read<std::vector<TrinkleTypeRow>> readTrinkletypeListReply(const nlohmann::json& data);

struct TrinkleSetRow {
    Id id = 0;
    std::string name;
    std::int64_t level = 0;
    std::string category;
    std::string type;
    std::vector<Id> components;  // the type ids the set is made of, in their order
};
// Incomplete without an id; components that are no id are left out.
Read<TrinkleSetRow> readTrinkleSet(const nlohmann::json& row);
// The components of a set row or record; none when it has no list.
std::vector<Id> setComponents(const nlohmann::json& row);

struct TrinkleHistoryEntry {
    std::optional<std::int64_t> quality;
    std::string note;
    std::optional<double> created;  // seconds since the epoch
    std::optional<double> attack;
    std::optional<double> defense;
    std::optional<Id> trinkletypeid;
    std::string name;           // the trinkle's name at the time
    std::optional<int> rarity;  // the rarity tier; none when the entry has none
};
// Every entry is shown: members that are missing or odd read as none.
TrinkleHistoryEntry readTrinkleHistoryEntry(const nlohmann::json& entry);
// The `history` of an "api/trinkle_history" reply as it came, for the player record to keep;
// incomplete when it is no list.
Read<nlohmann::json> readTrinkleHistoryReply(const nlohmann::json& data);
// The player record's `trinkle_history`: incomplete when none is held or it is not a list.
Read<std::vector<TrinkleHistoryEntry>> readHeldTrinkleHistory(const nlohmann::json& info);
// The trinkle the held history was fetched for (`trinkle_history_asked` of the player record);
// none when that is not known.
std::optional<Id> readHeldTrinkleHistoryId(const nlohmann::json& info);

}  // namespace records
