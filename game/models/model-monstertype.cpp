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

constexpr std::string_view kStoreRow =
    "REPLACE INTO monster_types (id, name, type, description, summon, goal, duration, payout, "
    "disable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

std::string encodeRequirements(const json& requirements, std::string_view name) {
    // An empty map may arrive as an empty list.
    if (requirements.is_null() || (requirements.is_array() && requirements.empty())) {
        return "";
    }
    if (!requirements.is_object()) {
        throw std::invalid_argument("StoreMonstertypeInDB: " + std::string(name) +
                                    " is not a map of requirements");
    }
    std::string text;
    for (const auto& [key, count] : requirements.items()) {
        text += (text.empty() ? "" : ",") + key + ":" + textForm(count);
    }
    return text;
}

json decodeRequirements(const json& stored) {
    json requirements = json::object();
    if (!stored.is_string() || stored.get_ref<const std::string&>().empty()) {
        return requirements;
    }
    for (const std::string& piece : explode(',', stored.get_ref<const std::string&>())) {
        std::vector<std::string> pair = explode(':', piece);
        if (pair.size() != 2) {
            continue;
        }
        std::optional<double> count = tonumber(pair[1]);
        std::optional<double> key = pair[0] == kMembers ? std::nullopt : tonumber(pair[0]);
        if (!count || (pair[0] != kMembers && !key)) {
            continue;
        }
        requirements[key ? protocol::numberText(*key) : pair[0]] = numberValue(*count);
    }
    return requirements;
}

json orDefault(const json& value, json fallback) {
    return value.is_null() ? std::move(fallback) : value;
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

void Unserialize(json& row) {
    if (!row.is_object()) {
        return;
    }
    row["summon"] = decodeRequirements(field(row, "summon"));
    row["goal"] = decodeRequirements(field(row, "goal"));
}

void StoreMonstertypeInDB(const json& record) {
    dbBase::Values values = {
        field(record, "id"),
        field(record, "name"),
        field(record, "type"),
        orDefault(field(record, "description"), ""),
        encodeRequirements(field(record, "summon"), "summon"),
        encodeRequirements(field(record, "goal"), "goal"),
        field(record, "duration"),
        orDefault(field(record, "payout"), 0),
        orDefault(field(record, "disable"), 0),
    };
    construct().query(kStoreRow, values);
}

}  // namespace GameMonstertype
