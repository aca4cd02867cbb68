#pragma once

#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/db-utils.hpp"
#include "runtime/records/catalogue.hpp"

// The trinkle types of the content database (table trinkle_types, id column "id").
namespace GameTrinkletype {

// The row record of the table on the content database.
dbBase construct();

// The type's row, or nothing when the database does not hold it.
std::optional<nlohmann::json> GetById(const nlohmann::json& id);

// The rows of the listed ids that the database holds, keyed by the id as text. An empty list
// gives an empty record and runs no query.
nlohmann::json GetByIdlistHash(const nlohmann::json& ids);

// The same, read into typed rows: a row the database holds without a readable id counts as
// missing.
std::optional<records::TrinkleTypeRow> GetRowById(records::Id id);
std::map<records::Id, records::TrinkleTypeRow> GetRowsByIdlist(const std::vector<records::Id>& ids);

}  // namespace GameTrinkletype
