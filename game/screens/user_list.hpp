#pragma once

#include "runtime/pages.hpp"

// The player list (`user_list`): the players its caller hands it in `users` (the Facebook friends
// who play, or the matches of a search) under the heading `type`, or "No Users found". It fetches
// nothing: the list lives in the params, so a back navigation shows it again.
namespace GamePages {

PageGroup user_list(const PageParams& params);

}  // namespace GamePages
