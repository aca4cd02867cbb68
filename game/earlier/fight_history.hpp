#pragma once

#include "earlier/pages.hpp"

// The earlier fight history ("fight_history"): the player's recent fights both ways, fetched on
// every fresh visit, or "No History". A first tap on a row opens the fight's rounds in place,
// pushing the rows under it down; a second tap scouts the opponent; a tap at the row's right end
// attacks them again.
namespace earlier::GamePages {

PageGroup ShowFightHistoryPage(const PageParams& params);

}  // namespace earlier::GamePages
