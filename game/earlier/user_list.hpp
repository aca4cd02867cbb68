#pragma once

#include "earlier/pages.hpp"

// The earlier player list (`user_list`): the params' `users` under "<type>:", or "No Users
// found". A row's right end fights its player in any mode, any other tap scouts them; the
// Facebook friends list (`mode` "facebook") shows each friend's Facebook name under the player's.
namespace earlier::GamePages {

PageGroup ShowUserListPage(const PageParams& params);

}  // namespace earlier::GamePages
