/*
 * Looks up trinkle types by one id or by a list, each as raw rows or as typed ones. The typed
 * functions call the raw ones and then read the result, so the queries exist once.
 */
#include "model-trinkletype.hpp"

#include "runtime/loose-record.hpp"

#include <string>

namespace GameTrinkletype {

using nlohmann::json;

dbBase construct() {
    return dbBase(json{{"db", "content"}, {"idname", "id"}, {"tablename", "trinkle_types"}});
}

std::optional<json> GetById(const json& id) {
    json rows = construct().query("SELECT * FROM trinkle_types WHERE id = ?", {id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows[0]);
}

json GetByIdlistHash(const json& ids) {
    json found = json::object();
    // Anything but a filled array stops here; without this, the query would carry an empty IN
    // list.
    if (!ids.is_array() || ids.empty()) {
        return found;
    }
    std::string marks;
    dbBase::Values values;
    // One mark and one value are added per id, so their numbers always agree: three ids give "?,
    // ?, ?". An id listed twice is bound twice but still yields its row once.
    for (const json& id : ids) {
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(id);
    }
    for (json& row :
         construct().query("SELECT * FROM trinkle_types WHERE id IN (" + marks + ")", values)) {
        // Read before the move below empties the row.
        const records::Id read = records::trinkleTypeAsShown(row).id;
        std::string id = read > 0 ? records::idKey(read) : std::string();
        found[id] = std::move(row);
    }
    return found;
}

std::optional<records::TrinkleTypeRow> GetRowById(records::Id id) {
    std::optional<json> row = GetById(id);
    if (!row) {
        return std::nullopt;
    }
    records::Read<records::TrinkleTypeRow> type = records::readTrinkleType(*row);
    return type ? std::optional(*type) : std::nullopt;
}

std::map<records::Id, records::TrinkleTypeRow> GetRowsByIdlist(
    const std::vector<records::Id>& ids) {
    return records::readTrinkleTypeMap(GetByIdlistHash(json(ids)));
}

}  // namespace GameTrinkletype
