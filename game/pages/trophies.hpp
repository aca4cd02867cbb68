#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config-trinkle.hpp"
#include "engine/display.hpp"
#include "lib/pages.hpp"

// The player's trophy case: without a rarity the summary by rarity (with the beginner progress,
// or the way to the featured trophies), for one rarity its trophies in their case places.
namespace GamePages {

// True when the page must fetch first: a rarity is asked for, and no trophies are held or the
// visit is a fresh one.
bool TrophiesNeedFetch(const nlohmann::json& params, const nlohmann::json& record);

// The trophies in ascending order of their place under the key ("position" in the case,
// "_position" among the featured); of two in one place only the later of the list.
std::vector<nlohmann::json> TrophyRows(const nlohmann::json& trophies, const std::string& key);

// The list of both trophy pages: "Trophies -" with the board's name in its colour, then one row
// per trophy from 40 units down; a tap on a row opens its detail. A trophy whose type the player's
// catalogue lacks shows no stats and no detail button, and opens only when missingOpens.
std::shared_ptr<engine::display::Group> TrophyList(const std::string& board,
                                                   const ColorTriple& colour,
                                                   const std::vector<nlohmann::json>& rows,
                                                   bool missingOpens);

PageGroup trophies(const PageParams& params);

}  // namespace GamePages
