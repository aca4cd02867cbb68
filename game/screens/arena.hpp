#pragma once

#include "runtime/pages.hpp"

// The arena (`arena`): the players the server offers as opponents, fetched on every fresh visit
// and shown again on the way back, scrolled to where the player left the list. A row scouts its
// player; its attack button fights them at once.
namespace GamePages {

PageGroup arena(const PageParams& params);

}  // namespace GamePages
