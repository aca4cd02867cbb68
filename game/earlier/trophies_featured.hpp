#pragma once

#include "earlier/pages.hpp"

// The earlier featured trophies: the player's own (no `id`) or another player's, fetched on every
// fresh visit, several in one place all shown.
namespace earlier::GamePages {

PageGroup ShowFeaturedTrophiesPage(const PageParams& params);

}  // namespace earlier::GamePages
