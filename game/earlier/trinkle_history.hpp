#pragma once

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/records/catalogue.hpp"

// The earlier trinkle history: fetched on every fresh visit, the first entry's name on the
// heading's band, one boxed row per entry from the last to the first, or "No History".
namespace earlier::GamePages {

// The colour of the heading's name: the first entry's rarity's, `cl_infotextdark` without one.
ColorTriple HistoryNameColour(const records::TrinkleHistoryEntry& firstEntry);

PageGroup ShowTrinkleHistoryPage(const PageParams& params);

}  // namespace earlier::GamePages
