#pragma once

#include "earlier/pages.hpp"

// The earlier arena (`arena`), fetched on every fresh visit: "Opponents:" over the players the
// server offers; a row's right end fights its player, any other tap scouts them.
namespace earlier::GamePages {

PageGroup ShowArenaPage(const PageParams& params);

}  // namespace earlier::GamePages
