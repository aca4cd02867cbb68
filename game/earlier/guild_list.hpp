#pragma once

#include "earlier/pages.hpp"

// The earlier guild list (`guild_list`): 30 guilds a page in the order of the header the player
// tapped, with the paginator and the guild strip; with no guild, "No Guilds Found" and "Start
// One!". Without a fetched page it asks the player model for one.
namespace earlier::GamePages {

PageGroup ShowGuildListPage(const PageParams& params);

}  // namespace earlier::GamePages
