/*
 * Loads the whole table of trinkle sets, either as raw rows keyed by id or as typed rows in id
 * order. AllRows builds on AllHash, so both come from the same query.
 */
#include "model-trinkleset.hpp"

#include "runtime/loose-record.hpp"

#include <algorithm>
#include <string>

namespace GameTrinkleset {

using nlohmann::json;

dbBase construct() {
    return dbBase(json{{"db", "content"}, {"idname", "id"}, {"tablename", "trinkle_sets"}});
}

json AllHash() {
    json sets = json::object();
    for (json& row : construct().query("SELECT * FROM trinkle_sets")) {
        // The id is read before the row is moved into the result, since a moved row no longer
        // holds it.
        const records::Read<records::TrinkleSetRow> set = records::readTrinkleSet(row);
        std::string id = set ? records::idKey(set->id) : std::string();
        sets[id] = std::move(row);
    }
    return sets;
}

std::vector<records::TrinkleSetRow> AllRows() {
    std::vector<records::TrinkleSetRow> sets =
        records::readMap<records::TrinkleSetRow>(AllHash(), records::readTrinkleSet, "sets")
            .valueOr();
    // The map orders its keys as text, which puts "10" before "2"; sorting by the numeric id
    // restores 2 before 10.
    std::stable_sort(sets.begin(), sets.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    return sets;
}

}  // namespace GameTrinkleset
