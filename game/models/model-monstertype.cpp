/*
 * Converts guild job types between table rows, where summon and goal are texts, and records, where
 * they are maps. Reading goes through GetById, which decodes the row before anyone sees it;
 * GetJobType then reads that decoded row into a typed one. Writing goes through StoreJobType,
 * which encodes both maps again, and StoreMonstertypeInDB checks a loose record before passing it
 * there.
 */
#include "model-monstertype.hpp"

#include "protocol/number_text.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;

constexpr std::string_view kMembers = "peeps";

// The column order here must match the order of the values in StoreJobType, since they are bound
// by position.
constexpr std::string_view kStoreRow =
    "REPLACE INTO monster_types (id, name, type, description, summon, goal, duration, payout, "
    "disable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

std::string encodeRequirements(const records::JobRequirements& requirements) {
    std::string text;
    // A comma goes before each pair except the first, which is recognised by the text still being
    // empty.
    for (const auto& [key, count] : requirements) {
        text += (text.empty() ? "" : ",") + key + ":" + std::to_string(count);
    }
    return text;
}

json decodeRequirements(const json& stored) {
    json requirements = json::object();
    if (!stored.is_string() || stored.get_ref<const std::string&>().empty()) {
        return requirements;
    }
    // "12:3,peeps:5,x:2,7" gives 12 with 3 and peeps with 5: "x" is neither a number nor the
    // members' word, and "7" has no count. A bad piece is skipped without losing the others, and a
    // repeated key keeps its last count.
    for (const std::string& piece : explode(',', stored.get_ref<const std::string&>())) {
        std::vector<std::string> pair = explode(':', piece);
        if (pair.size() != 2) {
            continue;
        }
        std::optional<double> count = tonumber(pair[1]);
        // The members' word is kept out of the number conversion, so an empty key below means that
        // word and the text itself becomes the map's key.
        std::optional<double> key = pair[0] == kMembers ? std::nullopt : tonumber(pair[0]);
        if (!count || (pair[0] != kMembers && !key)) {
            continue;
        }
        requirements[key ? protocol::numberText(*key) : pair[0]] = numberValue(*count);
    }
    return requirements;
}

}  // namespace

namespace GameMonstertype {

dbBase construct() {
    return dbBase(json{{"db", "content"}, {"idname", "id"}, {"tablename", "monster_types"}});
}

std::optional<json> GetById(const json& id) {
    json rows = construct().query("SELECT * FROM monster_types WHERE id = ?", {id});
    if (rows.empty()) {
        return std::nullopt;
    }
    // Decoding happens here, so callers must not call Unserialize on the result again.
    Unserialize(rows[0]);
    return std::move(rows[0]);
}

std::optional<records::GuildJobType> GetJobType(const json& id) {
    std::optional<json> row = GetById(id);
    if (!row) {
        return std::nullopt;
    }
    records::Read<records::GuildJobType> type = records::readGuildJobType(*row);
    return type ? std::optional(*type) : std::nullopt;
}

// Meant to run once per row: decodeRequirements accepts text alone, so a second run would find
// maps and replace them with empty ones. A missing field also becomes an empty map.
void Unserialize(json& row) {
    if (!row.is_object()) {
        return;
    }
    row["summon"] = decodeRequirements(field(row, "summon"));
    row["goal"] = decodeRequirements(field(row, "goal"));
}

void StoreMonstertypeInDB(const json& record) {
    records::Read<records::GuildJobType> type = records::readGuildJobType(record);
    if (!type) {
        throw std::invalid_argument("StoreMonstertypeInDB: " + type.reason());
    }
    StoreJobType(*type);
}

void StoreJobType(const records::GuildJobType& type) {
    dbBase::Values values = {
        type.id,
        type.name,
        type.type,
        type.description,
        encodeRequirements(type.summon),
        encodeRequirements(type.goal),
        numberValue(type.duration),
        type.payout,
        type.disable,
    };
    construct().query(kStoreRow, values);
}

}  // namespace GameMonstertype
