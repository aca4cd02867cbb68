#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// The warehouse's operations and the search for trinkles on sale in every warehouse.
namespace GameGuild {

// "api/warehouse_get": opens "guild_warehouse" with {warehouse, guild_id, api_call}; a reply
// whose data is no warehouse is invalid. A failure shows the error.
void GetWarehouse(const nlohmann::json& guildid);

// "api/warehouse_add" and "api/warehouse_remove" with the ids joined by "," (left out for an
// empty list): success rebuilds the player record, then opens the own guild's warehouse (add)
// or home, which shows the duffle bag the trinkles went back to (remove); a failure shows the
// error.
void WarehouseAdd(const nlohmann::json& ids);
void WarehouseRemove(const nlohmann::json& ids);

struct WarehouseEditOptions {
    nlohmann::json slot_id;
    bool for_sale = false;
    // As typed in the sale dialog and checked there.
    std::string sale_price;
    std::function<void()> onComplete;
};
// "api/warehouse_edit": the price is the sale price's text (0 when empty), and 0 whenever the
// slot goes off sale. Success rebuilds the player record and runs onComplete; a failure goes into
// the form's error, or the error box once the dialog is gone. Returns true.
bool WarehouseEdit(const WarehouseEditOptions& options);

// "api/find_for_sale": success closes the modal and opens "trinkleforsale" with {results};
// a failure shows the dialog's name field again and writes the text into the form's response.
void SearchTrinkleForSale(const std::string& name);

}  // namespace GameGuild
