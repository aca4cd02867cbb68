#pragma once

#include "earlier/pages.hpp"

// The earlier duffel bag, page "stash": the equipped trinkles and the bag, each in a frame that
// holds all of its rows, a selection in each, the swap between them and, for a guild member, the
// move of the selected trinkles into the guild's warehouse.
namespace earlier::GamePages {

PageGroup ShowStashPage(const PageParams& params);

}  // namespace earlier::GamePages
