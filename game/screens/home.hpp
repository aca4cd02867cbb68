#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/player.hpp"

// The home page: the player plate, the messages, workbench, trophies and drop buttons, the
// equipped trinkles and the duffle bag with selection and swap, and for a guild member the move
// to the guild warehouse. Everything comes from the player record; it never fetches.
namespace GamePages {

struct PlateTexts {
    std::string name;  // "[<tag>] <name>" for a guild member
    std::optional<std::string> rank;
    std::string cash, level, xp;
};
// From the typed face of the player record (user::face()).
PlateTexts HomePlateTexts(const records::PlayerFace& player);

// More slots than any player can buy: a server number beyond it is a fault, not a list to fill.
constexpr int kMostSlots = 200;

// The trinkles of a list in display order, then empty slots (null) up to `slots` rows (at most
// kMostSlots).
std::vector<nlohmann::json> HomeRows(const nlohmann::json& items, const nlohmann::json& slots);

// The ids picked on the page, by list.
struct HomeSelection {
    std::vector<nlohmann::json> equipped, stash;
};
// The page's selection lists as the decisions below take them.
HomeSelection HomeSelected();

// True when a selected trinkle of the player record is rare (rarity 7 or more) or fine (quality
// 9 or more).
bool DropNeedsConfirmation(const std::vector<records::TrinkleRecord>& equipped,
                           const std::vector<records::TrinkleRecord>& stashed,
                           const HomeSelection& selection);

// The selected equipped ids, then the selected bag ids, each once: what moves to the guild
// warehouse.
std::vector<nlohmann::json> WarehouseIds(const HomeSelection& selection);

PageGroup home(const PageParams& params);

}  // namespace GamePages
