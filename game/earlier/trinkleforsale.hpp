#pragma once

#include "earlier/pages.hpp"

// The earlier trinkles-for-sale results: each match's trinkle, price and guild tag in a block of
// the box, its right end opening the trinkle, and "Search Again"; no results: the More menu.
namespace earlier::GamePages {

PageGroup ShowTrinkleForSalePage(const PageParams& params);

}  // namespace earlier::GamePages
