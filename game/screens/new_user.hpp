#pragma once

#include "runtime/pages.hpp"

// The sign-up page: a player without an account on this device picks a name and creates one,
// logs in to an existing one, or writes to the game's support.
namespace GamePages {

// The name field's starting text: the player record's `username`, else empty.
std::string StartingUserName();

// The mail composer, addressed to the game's support (a setting); a notice with the address
// when no mail program could be opened.
void WriteToSupport();

PageGroup new_user(const PageParams& params);

}  // namespace GamePages
