#pragma once

#include "earlier/pages.hpp"

// The earlier general store: the balances in their panel with the ways to more cash (on every
// device but a Kindle Fire), and one boxed offer row per offer, bought at its right end.
namespace earlier::GamePages {

PageGroup ShowStorePage(const PageParams& params);

}  // namespace earlier::GamePages
