#pragma once

#include <string>

// The offer-wall launcher: starts the offer-wall plug-in for the signed-in player, once per
// player, and opens the wall, where the player earns Cash the game server then credits.
namespace offerwall {

// Starts the plug-in for the user 100 ms later, unless it was started for this id already.
void init_user_id(const std::string& userId);
void show();
void reset();

}  // namespace offerwall
