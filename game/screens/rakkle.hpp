#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"

// The rakkle page: a fresh visit searches at the player's site and shows only its background
// until the reply reopens it with the finds above the equipped trinkles (keep them by swapping),
// the out-of-energy view, or the site list with travel.
namespace GamePages {

enum class RakkleStep { Search, FetchSites, Sites, Ready, NoEnergy, Found };
// What a build of the page does with its params and the player record. Asked not to rakkle,
// this page lists the sites; a page whose sites are elsewhere (readyView) shows its ready view.
RakkleStep RakkleStepFor(const nlohmann::json& params, const nlohmann::json& record,
                         bool readyView = false);

// Picks one of n choices (n > 0); the page draws at random, tests pass their own.
using Pick = std::function<std::size_t(std::size_t n)>;

// The heading texts of each view, one of which the heading line shows.
std::vector<std::string> RakkleSiteHeadings(const nlohmann::json& sites,
                                            const nlohmann::json& siteId);
const std::vector<std::string>& RakkleNoEnergyHeadings();
// The fixed texts, then for any find four more, each naming a find it picks, in lower case.
std::vector<std::string> RakkleFoundHeadings(const nlohmann::json& rakkled, const Pick& pick);

// A beginner's mark on a find.
enum class FindMark { None, Workbench, Trophy };
// The component type ids (as text) of every set the player has started that they do not own.
std::set<std::string> MissingComponents(const nlohmann::json& equipped,
                                        const nlohmann::json& stashed, const nlohmann::json& sets);
FindMark RakkleFindMark(const nlohmann::json& find, const std::set<std::string>& missing,
                        const nlohmann::json& hasTypeIds);

PageGroup rakkle(const PageParams& params);

}  // namespace GamePages
