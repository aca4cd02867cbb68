#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"
#include "runtime/records/player.hpp"

// The guild list: every guild, 30 a page, in the order of the header the player tapped, with
// "Start One!" for a player in no guild. Without a fetched page it asks the player model for one.
namespace GamePages {

constexpr int kGuildsPerPage = 30;

// The page shown, counted from 0 (0 when absent or not a whole number of 0 or more).
int GuildListPage(const nlohmann::json& params);
// Fetches the page of guilds the params ask for, or leaves for home when the reopen lacks it
// (FetchFirstVisit); true while the list shows only its background.
bool FetchGuildListFirst(const nlohmann::json& params);
// Where "Start One!" shows: in the empty state always, above the list for a player in no guild.
bool GuildListOffersStart(bool empty, const records::PlayerFace& player);
// The params of another page in the same order (absent stays absent).
nlohmann::json GuildListPageParams(const nlohmann::json& params, int page);

// "Start One!", which opens the new-guild dialog.
std::shared_ptr<engine::display::Group> GuildStartButton();
// The paginator over the result's `total_guilds`, a page change reopening "guild_list" in the
// same order.
std::shared_ptr<engine::display::Group> GuildListPaginator(const nlohmann::json& params,
                                                           const records::GuildListPage& result);

PageGroup guild_list(const PageParams& params);

}  // namespace GamePages
