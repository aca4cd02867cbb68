#include "model-trinkleset.hpp"

#include "runtime/loose-record.hpp"

#include <string>

namespace GameTrinkleset {

using nlohmann::json;

dbBase construct() {
    return dbBase(json{{"db", "content"}, {"idname", "id"}, {"tablename", "trinkle_sets"}});
}

json AllHash() {
    json sets = json::object();
    for (json& row : construct().query("SELECT * FROM trinkle_sets")) {
        std::string id = idText(field(row, "id"));
        sets[id] = std::move(row);
    }
    return sets;
}

}  // namespace GameTrinkleset
