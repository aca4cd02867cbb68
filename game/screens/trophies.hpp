#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"

// The player's trophy case: without a rarity the summary by rarity (with the beginner progress,
// or the way to the featured trophies), for one rarity its trophies in their case places.
namespace GamePages {

// True when the page shows fetched trophies: a rarity is asked for (the summary draws from the
// record).
bool TrophiesFetchFirst(const nlohmann::json& params);

// Where a trophy's place is kept: `position` in the case, `_position` among the featured.
enum class TrophyPlace { Case, Featured };
// The trophies as they came, in ascending order of their place; those without an id are left
// out. Of two in one place the live screens show only the later of the list; with keepTies (the
// earlier screens) both stay, in the list's order.
std::vector<nlohmann::json> TrophyRows(const nlohmann::json& trophies, TrophyPlace place,
                                       bool keepTies = false);

// The empty veil of one rarity: "No <rarity> trophies yet" in its colour, and how to fill it.
std::shared_ptr<engine::display::Group> RarityEmptyVeil(const std::string& rarityName,
                                                        const ColorTriple& colour);

// The list of both trophy pages: "Trophies -" with the board's name in its colour, then one row
// per trophy from 40 units down; a tap on a row opens its detail. A trophy whose type the player's
// catalogue lacks shows no stats and no detail button, and opens only when missingOpens.
std::shared_ptr<engine::display::Group> TrophyList(const std::string& board,
                                                   const ColorTriple& colour,
                                                   const std::vector<nlohmann::json>& rows,
                                                   bool missingOpens);

PageGroup trophies(const PageParams& params);

}  // namespace GamePages
