#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "lib/pages.hpp"

// Starting a guild job of one type: the master picks among the trinkles that qualify for it.
namespace GamePages {

// The player's trinkles that qualify for starting the job type: equipped ones first, then the
// bag's, each of a type the summon asks for (ids match by value) and fully researched. "peeps"
// matches no trinkle.
std::vector<nlohmann::json> QualifyingTrinkles(const nlohmann::json& jobType,
                                               const nlohmann::json& player);

PageGroup guild_monster_summon(const PageParams& params);

}  // namespace GamePages
