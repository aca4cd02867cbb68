#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "runtime/records/rakkle.hpp"

// The earlier rakkle pages: "rakkle" searches the player's site and shows the finds above the
// equipped trinkles (keep them by swapping), the out-of-energy view, or the ready view; and
// "rakkle_travel", the sites to travel to, locked until the trophy case holds what they need.
namespace earlier::GamePages {

// The equipped list's rows: the trinkles whose `location` is "equipped", in display order, then
// empty slots (null) until numslots rows stand.
std::vector<nlohmann::json> EquippedRows(const nlohmann::json& equipped,
                                         const nlohmann::json& numslots);

// "Requires: <names> in your Trophy Case": the type names of the site's non-empty `trinkles`
// entries found in the type map, in order; "Requires: --- nothing ---" when none is.
std::string SiteRequirement(const std::vector<records::Id>& trinkles,
                            const std::map<records::Id, std::string>& typeHash);

PageGroup ShowRakklePage(const PageParams& params);
PageGroup ShowRakkleTravelPage(const PageParams& params);

}  // namespace earlier::GamePages
