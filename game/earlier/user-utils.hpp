#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "kit/subnav.hpp"

// The earlier screens' text strips (::GameUtils::SetSubnav, unframed): the rakkle strip under the
// rakkle and travel pages, and the guild strip under the guild pages.
namespace earlier::UserUtils {

// "Rakkle" rakkles at once ("rakkle" with `no_rakkle` false); "Travel" opens "rakkle_travel",
// active there.
std::vector<::GameUtils::SubnavEntry> RakkleSubnavEntries();
std::shared_ptr<engine::display::Group> GetRakkleSubnav();

// For the player record: "My Guild" for a member ("guild_detail" with the player's `guildid`),
// "All Guilds" ("guild_list", active there) and "Create" for a player in no guild (the new-guild
// dialog).
std::vector<::GameUtils::SubnavEntry> GuildSubnavEntries(const nlohmann::json& player);
std::shared_ptr<engine::display::Group> GetGuildSubnav();

}  // namespace earlier::UserUtils
