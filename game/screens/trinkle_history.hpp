#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"

// The trinkle history page: the ownership history of one trinkle, fetched on every fresh visit,
// newest entry first, or "No History".
namespace GamePages {

// True when the page must fetch the history first: none held, or a fresh visit.
bool HistoryNeedsFetch(const nlohmann::json& params, const nlohmann::json& record);

// The entries in the order shown: the last of the list first.
std::vector<nlohmann::json> HistoryRows(const nlohmann::json& history);

PageGroup trinkle_history(const PageParams& params);

}  // namespace GamePages
