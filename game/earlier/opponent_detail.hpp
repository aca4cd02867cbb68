#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "screens/opponent_detail.hpp"

// The earlier opponent page ("opponent_detail"): another player, or the hostile met while
// rakkling, with the sums and equipped trinkles and what the player can do with them in the modes
// of the live page, attacks and trades offered in every mode; after a fight the result banner,
// whose tap opens the fight's rounds in place above the page's rows.
namespace earlier::GamePages {

// The banner's lines after a fight (none before one): the outcome, its second line and, when the
// fight's record came with it, the line that offers the details.
std::vector<std::string> FightBannerLines(const ::GamePages::OpponentView& view,
                                          const std::string& name, bool details);

PageGroup ShowOpponentDetailPage(const PageParams& params);

}  // namespace earlier::GamePages
