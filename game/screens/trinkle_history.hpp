#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "kit/conventions.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/catalogue.hpp"

// The trinkle history page: the ownership history of one trinkle, fetched on every fresh visit
// and on a way back to a trinkle whose history is no longer held, newest entry first, or
// "No History".
namespace GamePages {

// What the visit does (FetchFirstVisit): the page holds its data when the player record holds the
// history of the params' `trinkle_id`.
FetchVisit HistoryVisit(const nlohmann::json& params, const nlohmann::json& record);

// The entries in the order shown: the last of the list first.
std::vector<records::TrinkleHistoryEntry> HistoryRows(
    std::vector<records::TrinkleHistoryEntry> history);

PageGroup trinkle_history(const PageParams& params);

}  // namespace GamePages
