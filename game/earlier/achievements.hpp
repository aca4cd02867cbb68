#pragma once

#include "earlier/pages.hpp"

// The earlier achievements page: every achievement of the game content as a text row with its
// quote, those the player holds marked with the achievement icon on a darker row. No request.
namespace earlier::GamePages {

PageGroup ShowAchievementsPage(const PageParams& params);

}  // namespace earlier::GamePages
