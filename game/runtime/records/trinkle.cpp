/*
 * Turns the server's loose JSON for trinkles and trophies into typed records, keeping no state
 * between calls. A record that must be identifiable goes through readTrinkle, which insists on an
 * id and leaves the members to trinkleAsShown. The map reader and readTrophy both build on that
 * check, and the trophy lists build on readTrophy, pairing each result with the JSON it came from.
 */
#include "runtime/records/trinkle.hpp"

#include <algorithm>

#include "runtime/loose-record.hpp"

namespace records {

Read<TrinkleRecord> readTrinkle(const nlohmann::json& record) {
    if (!member::id(record, "id")) {
        return Read<TrinkleRecord>::incomplete("trinkle without an id");
    }
    return trinkleAsShown(record);
}

TrinkleRecord trinkleAsShown(const nlohmann::json& record) {
    TrinkleRecord trinkle;
    // The fallback to 0 matters only to direct callers; through readTrinkle an id is known to be
    // there.
    trinkle.id = member::id(record, "id").value_or(0);
    trinkle.trinkletypeid = member::id(record, "trinkletypeid");
    trinkle.name = member::text(record, "name");
    trinkle.type = member::text(record, "type");
    trinkle.location = member::text(record, "location");
    trinkle.quality = member::whole(record, "quality", -kLargestCount, kLargestCount, 0);
    // The bounds 0 and 1000 fit an int, so the cast loses nothing.
    trinkle.rarity = static_cast<int>(member::whole(record, "rarity", 0, 1000, 0));
    trinkle.research = member::optionalNumber(record, "research");
    trinkle.life = member::whole(record, "life", -kLargestCount, kLargestCount, 0);
    trinkle.attack = member::number(record, "attack");
    trinkle.defense = member::number(record, "defense");
    trinkle.ownerid = member::id(record, "ownerid");
    trinkle._position = member::optionalWhole(record, "_position", -kLargestCount, kLargestCount);
    return trinkle;
}

Read<std::vector<TrinkleRecord>> readTrinkleMap(const nlohmann::json& map) {
    if (!map.is_object()) {
        // Outside an object there are no keys to borrow an id from, so each entry has to bring its
        // own.
        return readList<TrinkleRecord>(map, readTrinkle, "trinkle map");
    }
    std::vector<TrinkleRecord> trinkles;
    forEachEntry(map, "trinkle map", [&](auto it) {
        const nlohmann::json& entry = it.value();
        Read<TrinkleRecord> read = readTrinkle(entry);
        // The key is wrapped as a JSON string so that it is judged by the rules for id values.
        std::optional<Id> keyed = member::idValue(nlohmann::json(it.key()));
        // {"12": {"name": "x"}} fails the first read and is read again with id 12, while an entry
        // that has an unusable id of its own is not rescued by its key. The is_object test matters
        // because writing a member into a null value turns it into an object, and writing one into
        // a list throws.
        if (!read && keyed && entry.is_object() && !member::has(entry, "id")) {
            nlohmann::json withId = entry;
            withId["id"] = *keyed;
            read = readTrinkle(withId);
        }
        if (read) {
            trinkles.push_back(*read);
        }
    });
    return trinkles;
}

// Returns a reference and no copy, so info must outlive its use.
const nlohmann::json& equippedMap(const nlohmann::json& info) {
    return field(info, "items_equipped");
}

const nlohmann::json& stashedMap(const nlohmann::json& info) {
    return field(info, "items_stashed");
}

const TrinkleRecord* findTrinkle(const std::vector<TrinkleRecord>& trinkles, Id id) {
    // With duplicate ids the first in the list wins. The pointer leads into the caller's vector
    // and is void once that vector reallocates or goes away.
    auto it = std::find_if(trinkles.begin(), trinkles.end(),
                           [id](const TrinkleRecord& trinkle) { return trinkle.id == id; });
    return it == trinkles.end() ? nullptr : &*it;
}

Read<TrophyRecord> readTrophy(const nlohmann::json& record) {
    Read<TrinkleRecord> trinkle = readTrinkle(record);
    if (!trinkle) {
        return Read<TrophyRecord>::incomplete("trophy without an id");
    }
    return TrophyRecord{.trinkle = *trinkle,
                        .position = member::optionalNumber(record, "position"),
                        .is_missing_trinkletype = member::flag(record, "is_missing_trinkletype")};
}

Read<std::vector<HeldTrophy>> readTrophyList(const nlohmann::json& list) {
    auto held = [](const nlohmann::json& record) -> Read<HeldTrophy> {
        Read<TrophyRecord> trophy = readTrophy(record);
        if (!trophy) {
            return Read<HeldTrophy>::incomplete(trophy.reason());
        }
        // The record is copied, so the held trophy does not depend on the JSON it was read from.
        return HeldTrophy{*trophy, record};
    };
    // The trophies arrive as a list, or keyed by id like the trinkle maps.
    return readMap<HeldTrophy>(list, held, "trophy list");
}

Read<std::vector<HeldTrophy>> readHeldTrophies(const nlohmann::json& info) {
    if (!member::has(info, "trophies")) {
        return Read<std::vector<HeldTrophy>>::incomplete("no trophies held");
    }
    return readTrophyList(heldTrophyList(info));
}

const nlohmann::json& heldTrophyList(const nlohmann::json& info) {
    return field(info, "trophies");
}

}  // namespace records
