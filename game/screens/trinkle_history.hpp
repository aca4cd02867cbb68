#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/catalogue.hpp"

// The trinkle history page: the ownership history of one trinkle, fetched on every fresh visit,
// newest entry first, or "No History".
namespace GamePages {

// True when the page must fetch the history first: none held in the player record, or a fresh
// visit.
bool HistoryNeedsFetch(const nlohmann::json& params, const nlohmann::json& record);

// The entries in the order shown: the last of the list first.
std::vector<records::TrinkleHistoryEntry> HistoryRows(
    std::vector<records::TrinkleHistoryEntry> history);

PageGroup trinkle_history(const PageParams& params);

}  // namespace GamePages
