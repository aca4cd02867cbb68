#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/opponent.hpp"

// The favourites (`favorites`): the players the player has bookmarked, fetched on every fresh
// visit, or "No Favorites Yet". A row scouts its player; in full mode an unprotected favourite's
// attack button fights them.
namespace GamePages {

// True when the favourite's row offers "Attack": full mode, and its protection (the device clock
// in seconds, now) is over or never was.
bool FavoriteAttackable(const records::OpponentRecord& favorite, bool fullMode, std::int64_t now);
bool FavoriteAttackable(const nlohmann::json& favorite, bool fullMode, std::int64_t now);

PageGroup favorites(const PageParams& params);

}  // namespace GamePages
