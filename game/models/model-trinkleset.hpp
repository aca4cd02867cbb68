#pragma once

#include <nlohmann/json.hpp>

#include "runtime/db-utils.hpp"

// The trinkle sets of the content database (table trinkle_sets, id column "id"): each names the
// trinkle types it is made of in `components`, the ids joined by ",".
namespace GameTrinkleset {

// The row record of the table on the content database.
dbBase construct();

// Every set, keyed by its id as text.
nlohmann::json AllHash();

}  // namespace GameTrinkleset
