#pragma once

#include "runtime/pages.hpp"

// The achievements page: every achievement of the game content with its description, those the
// player earned (ids compared as text on both sides, GameUtils::IsAchievementComplete) in green
// with the achievement mark. It needs no request.
namespace GamePages {

PageGroup achievements(const PageParams& params);

}  // namespace GamePages
