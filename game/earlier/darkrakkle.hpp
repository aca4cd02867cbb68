#pragma once

#include "earlier/pages.hpp"

// The dark rakkle page, page "darkrakkle": a new hidden map on every visit, the darkness over it,
// the console, the map overlay where debug_map is on, and the movement pad. Leaving the page stops
// its ambient loop and clears the views it kept (user::darkRakkleState).
namespace earlier::GamePages {

PageGroup ShowDarkrakklePage(const PageParams& params);

}  // namespace earlier::GamePages
