#pragma once

#include "earlier/pages.hpp"

// The earlier favourites (`favorites`), fetched on every fresh visit: "Favorites:" over the
// players the player bookmarked, or "No Favorites Yet"; a row's right end fights its player in
// any mode, also while protected, any other tap scouts them.
namespace earlier::GamePages {

PageGroup ShowFavoritesPage(const PageParams& params);

}  // namespace earlier::GamePages
