#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/conventions.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/rakkle.hpp"

// The rakkle page: a fresh visit searches at the player's site and shows only its background
// until the reply reopens it with the finds above the equipped trinkles (keep them by swapping),
// the out-of-energy view, or the site list with travel.
namespace GamePages {

enum class RakkleStep { Search, FetchSites, Leave, Sites, Ready, NoEnergy, Found };
// What a build of the page does with its params and the player record. Asked not to rakkle,
// this page lists the sites; a page whose sites are elsewhere (readyView) shows its ready view.
// A search's reopen (`api_call`) without its finds or encounter leaves rather than search again.
RakkleStep RakkleStepFor(const nlohmann::json& params, const records::RakkleHeld& held,
                         bool readyView = false);
// The site list's reply reopens the page with its `sites` and no `api_call`: those sites mark
// the reopen (FetchFirstVisit's mark), which shows them when they read as sites.
FetchVisit RakkleSitesVisit(const nlohmann::json& params);

// Picks one of n choices (n > 0); the page draws at random, tests pass their own.
using Pick = std::function<std::size_t(std::size_t n)>;

// The heading texts of each view, one of which the heading line shows.
std::vector<std::string> RakkleSiteHeadings(const std::vector<records::RakkleSiteRow>& sites,
                                            std::optional<records::Id> siteId);
const std::vector<std::string>& RakkleNoEnergyHeadings();
// The fixed texts, then for any find four more, each naming a find it picks, in lower case.
std::vector<std::string> RakkleFoundHeadings(const std::vector<records::TrinkleRecord>& rakkled,
                                             const Pick& pick);

// A beginner's mark on a find.
enum class FindMark { None, Workbench, Trophy };
// The component type ids (as text) of every set the player has started that they do not own.
// The sets are the catalogue's rows (GameTrinkleset::AllHash), with `components` as text.
std::set<std::string> MissingComponents(const std::vector<records::TrinkleRecord>& equipped,
                                        const std::vector<records::TrinkleRecord>& stashed,
                                        const nlohmann::json& sets);
FindMark RakkleFindMark(const records::TrinkleRecord& find, const std::set<std::string>& missing,
                        const std::vector<records::Id>& hasTypeIds);

PageGroup rakkle(const PageParams& params);

}  // namespace GamePages
