#pragma once

#include <memory>
#include <vector>

#include "engine/display.hpp"
#include "lib-game-utils/subnav.hpp"

// The earlier screens' guild strip: "My Guild" for a player in a guild (that guild's hall),
// "All Guilds" (the guild list) and "Create" (the new-guild dialog) for a player in none; the
// entry of the page on show is marked.
namespace earlier::UserUtils {

std::vector<::GameUtils::SubnavEntry> GuildSubnavEntries();
std::shared_ptr<engine::display::Group> GetGuildSubnav();

}  // namespace earlier::UserUtils
