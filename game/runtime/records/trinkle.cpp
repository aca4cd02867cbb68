#include "runtime/records/trinkle.hpp"

#include <algorithm>

namespace records {

Read<TrinkleRecord> readTrinkle(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<TrinkleRecord>::incomplete("trinkle without an id");
    }
    TrinkleRecord trinkle;
    trinkle.id = *id;
    trinkle.trinkletypeid = member::id(record, "trinkletypeid");
    trinkle.name = member::text(record, "name");
    trinkle.type = member::text(record, "type");
    trinkle.location = member::text(record, "location");
    trinkle.quality = member::whole(record, "quality", -kLargestCount, kLargestCount, 0);
    trinkle.rarity = static_cast<int>(member::whole(record, "rarity", 0, 1000, 0));
    trinkle.research = member::number(record, "research");
    trinkle.life = member::whole(record, "life", -kLargestCount, kLargestCount, 0);
    trinkle.attack = member::number(record, "attack");
    trinkle.defense = member::number(record, "defense");
    trinkle.ownerid = member::id(record, "ownerid");
    trinkle._position = member::optionalWhole(record, "_position", -kLargestCount, kLargestCount);
    return trinkle;
}

Read<std::vector<TrinkleRecord>> readTrinkleMap(const nlohmann::json& map) {
    return readMap<TrinkleRecord>(map, readTrinkle, "trinkle map");
}

const TrinkleRecord* findTrinkle(const std::vector<TrinkleRecord>& trinkles, Id id) {
    auto it = std::find_if(trinkles.begin(), trinkles.end(),
                           [id](const TrinkleRecord& trinkle) { return trinkle.id == id; });
    return it == trinkles.end() ? nullptr : &*it;
}

}  // namespace records
