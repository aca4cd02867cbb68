#pragma once

#include <string>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"
#include "runtime/records/player.hpp"

// The guild warehouse: a guild's master and officers and its slots, each empty or holding one
// trinkle with its sale price. Members also see the slots' notes and donors; the master and
// officers pick trinkles to take out and set or clear their prices. The record travels in the
// params; without one the page fetches it.
namespace GamePages {

// What the viewer may see and do: the own guild is the one the player record names, the same id
// whether the page's id arrives as a number or a text; a manager is its master or an officer.
struct WarehouseView {
    bool own = false;
    bool manager = false;
};
WarehouseView GuildWarehouseView(const nlohmann::json& guildId, const records::PlayerFace& player);

// The guild to show: `guild_id`, the player's own guild written in when absent.
nlohmann::json WarehouseGuild(nlohmann::json& params, const records::PlayerFace& player);
// Fetches the guild's warehouse (FetchFirstVisit), or leaves for the guild list when the reopen
// holds none; true while the warehouse shows only its background.
bool FetchWarehouseFirst(const nlohmann::json& params, const nlohmann::json& guildId);

// A slot's price as its button or text shows it: "<price> Gold" while on sale, else
// "Not for Sale".
struct SlotPrice {
    std::string text;
    bool for_sale = false;
};
SlotPrice SlotPriceLabel(const records::WarehouseSlot& slot);

// The header and the slots (with the manager's removal), from the top of a list's content; the
// price dialogs write their changes back into the params' warehouse.
std::shared_ptr<engine::display::Group> GuildWarehouseContent(const PageParams& params,
                                                              const WarehouseView& view);

PageGroup guild_warehouse(const PageParams& params);

}  // namespace GamePages
