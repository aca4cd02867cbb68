/*
 * Reads trinkle types, sets and histories from server replies and from the held record. Types have
 * a strict reader, which checks a row and then fills it through the lenient one, so both give the
 * same values for a row that passes. The map and list readers build on the strict reader, while
 * history entries are always read leniently.
 */
#include "runtime/records/catalogue.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// Beyond every tier; a wilder server number must not reach the int conversion.
constexpr std::int64_t kRarityCeiling = 1000;

// A missing rarity reads as tier 0; callers that must tell the two apart have to test for the
// member first.
int rarityOf(const nlohmann::json& record) {
    return static_cast<int>(member::whole(record, "rarity", 0, kRarityCeiling, 0));
}

}  // namespace

Read<TrinkleTypeRow> readTrinkleType(const nlohmann::json& row) {
    if (!member::id(row, "id")) {
        return Read<TrinkleTypeRow>::incomplete("trinkle type without an id");
    }
    // A number is accepted as a text and a missing member is no fault, but a list, a record or a
    // boolean in one of these turns the whole row away.
    for (const char* key : {"name", "type", "quote"}) {
        const nlohmann::json& value = field(row, key);
        if (!value.is_null() && !value.is_string() && !value.is_number()) {
            return Read<TrinkleTypeRow>::incomplete(std::string("trinkle type whose ") + key +
                                                    " is no text");
        }
    }
    return trinkleTypeAsShown(row);
}

// Never refuses a row: one without a usable id gets id 0, so callers that look types up by id
// should use readTrinkleType instead.
TrinkleTypeRow trinkleTypeAsShown(const nlohmann::json& row) {
    TrinkleTypeRow type;
    type.id = member::id(row, "id").value_or(0);
    type.name = member::text(row, "name");
    type.type = member::text(row, "type");
    type.attack = member::number(row, "attack");
    type.defense = member::number(row, "defense");
    type.rarity = rarityOf(row);
    type.disable = member::flag(row, "disable");
    type.quote = member::text(row, "quote");
    return type;
}

// Rows that cannot be read are left out without failing the rest. The result is keyed by the id in
// the row, not by the key it stood under.
std::map<Id, TrinkleTypeRow> readTrinkleTypeMap(const nlohmann::json& map) {
    std::map<Id, TrinkleTypeRow> types;
    if (!map.is_object()) {
        return types;
    }
    for (const auto& [key, row] : map.items()) {
        Read<TrinkleTypeRow> type = readTrinkleType(row);
        std::optional<Id> keyed = member::idValue(nlohmann::json(key));
        // A row may leave its id to the map key: {"12": {"name": "Cup"}} is read again as a row
        // with id 12. A row that has an id member of its own, even an unreadable one, is not given
        // the key's id.
        if (!type && keyed && row.is_object() && !member::has(row, "id")) {
            // The id goes into a copy, since the caller's map is const.
            nlohmann::json withId = row;
            withId["id"] = *keyed;
            type = readTrinkleType(withId);
        }
        if (type) {
            // emplace does not overwrite, so when two rows carry the same id the first one met
            // stays.
            types.emplace(type->id, *type);
        }
    }
    return types;
}

// A reply without the member is handed on as a row without an id, and so comes back incomplete.
Read<TrinkleTypeRow> readTrinkletypeReply(const nlohmann::json& data) {
    return readTrinkleType(field(data, "trinkletype"));
}

Read<std::vector<TrinkleTypeRow>> readTrinkletypeListReply(const nlohmann::json& data) {
    if (!member::has(data, "trinkletype_list")) {
        return Read<std::vector<TrinkleTypeRow>>::incomplete("no trinkle type list");
    }
    return readList<TrinkleTypeRow>(field(data, "trinkletype_list"), readTrinkleType,
                                    "trinkle type list");
}

// Only the id is required; the other members fall back to defaults, so a set can arrive with an
// empty name or level 0.
Read<TrinkleSetRow> readTrinkleSet(const nlohmann::json& row) {
    std::optional<Id> id = member::id(row, "id");
    if (!id) {
        return Read<TrinkleSetRow>::incomplete("trinkle set without an id");
    }
    TrinkleSetRow set;
    set.id = *id;
    set.name = member::text(row, "name");
    set.level = member::whole(row, "level", 0, kLargestCount, 0);
    set.category = member::text(row, "category");
    set.type = member::text(row, "type");
    set.components = setComponents(row);
    return set;
}

std::vector<Id> setComponents(const nlohmann::json& row) {
    return member::idList(row, "components");
}

TrinkleHistoryEntry readTrinkleHistoryEntry(const nlohmann::json& entry) {
    TrinkleHistoryEntry read;
    // Unlike a set's level, quality may be negative, and it stays empty when it cannot be read.
    read.quality = member::optionalWhole(entry, "quality", -kLargestCount, kLargestCount);
    read.note = member::text(entry, "note");
    read.created = member::optionalNumber(entry, "created");
    read.attack = member::optionalNumber(entry, "attack");
    read.defense = member::optionalNumber(entry, "defense");
    read.trinkletypeid = member::id(entry, "trinkletypeid");
    read.name = member::text(entry, "name");
    // Tested first so that an entry that says nothing of rarity leaves the field unset instead of
    // claiming tier 0.
    if (member::has(entry, "rarity")) {
        read.rarity = rarityOf(entry);
    }
    return read;
}

// Checks only that the history is a list and passes it on as raw JSON, entries unread; an empty
// list is a valid history.
Read<nlohmann::json> readTrinkleHistoryReply(const nlohmann::json& data) {
    const nlohmann::json& history = field(data, "history");
    if (!history.is_array()) {
        return Read<nlohmann::json>::incomplete("trinkle history is not a list");
    }
    return history;
}

// A history that is not held is incomplete, which lets callers tell it from one that is held but
// empty.
Read<std::vector<TrinkleHistoryEntry>> readHeldTrinkleHistory(const nlohmann::json& info) {
    if (!member::has(info, "trinkle_history")) {
        return Read<std::vector<TrinkleHistoryEntry>>::incomplete("no trinkle history held");
    }
    auto entry = [](const nlohmann::json& record) -> Read<TrinkleHistoryEntry> {
        return readTrinkleHistoryEntry(record);
    };
    return readList<TrinkleHistoryEntry>(field(info, "trinkle_history"), entry, "trinkle history");
}

std::optional<Id> readHeldTrinkleHistoryId(const nlohmann::json& info) {
    return member::id(info, "trinkle_history_asked");
}

}  // namespace records
