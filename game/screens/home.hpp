#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"

// The home page: the player plate, the messages, workbench, trophies and drop buttons, the
// equipped trinkles and the duffle bag with selection and swap, and for a guild member the move
// to the guild warehouse. Everything comes from the player record; it never fetches.
namespace GamePages {

struct PlateTexts {
    std::string name;  // "[<tag>] <name>" for a guild member
    std::optional<std::string> rank;
    std::string cash, level, xp;
};
PlateTexts HomePlateTexts();

// More slots than any player can buy: a server number beyond it is a fault, not a list to fill.
constexpr int kMostSlots = 200;

// The trinkles of a list in display order, then empty slots (null) up to `slots` rows (at most
// kMostSlots).
std::vector<nlohmann::json> HomeRows(const nlohmann::json& items, const nlohmann::json& slots);

// True when a selected trinkle is rare (rarity 7 or more) or fine (quality 9 or more).
bool DropNeedsConfirmation();

// The selected equipped ids, then the selected bag ids: what moves to the guild warehouse.
std::vector<nlohmann::json> WarehouseIds();

PageGroup home(const PageParams& params);

}  // namespace GamePages
