#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/db-utils.hpp"
#include "runtime/records/catalogue.hpp"

// The trinkle sets of the content database (table trinkle_sets, id column "id"): each names the
// trinkle types it is made of in `components`, the ids joined by ",".
namespace GameTrinkleset {

// The row record of the table on the content database.
dbBase construct();

// Every set, keyed by its id as text.
nlohmann::json AllHash();
// Every set with a readable id, by ascending id.
std::vector<records::TrinkleSetRow> AllRows();

}  // namespace GameTrinkleset
