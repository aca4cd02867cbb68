#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/records/zoo.hpp"

// The zoo game's kit: the words an animal or a property is bought with, an owned item's net
// count, the buy prompt with its quantity slider and the store prompt.
namespace carried::trinkle_utils::GameUtils {

struct ActionLabels {
    std::string buy, owned;
    bool operator==(const ActionLabels&) const = default;
};
// Hire/Employed for a free property; Build/Built for a property without upkeep other than the
// content's space; with the building flag Upgrade/Built when owned, else Build/Built;
// Adopt/Residing for an animal; else Buy/Owned.
ActionLabels GetActionLabels(const records::ZooItem& item, bool building = false);

// quantity - released + bred.
double NetItemQuantity(const records::ZooOwnedItem& entry);

// The buy prompt of the animal (kind "animals") or property of the id, its slider offering 1 to
// maximum; the buy button hands the item and the chosen quantity to the zoo game's ModifyItem.
void ShowBuyPrompt(const std::string& kind, const nlohmann::json& id, int maximum);

// The store prompt of the zoo game's two packs (store_product_ids of its configuration), under
// the indicator until the store answers; an answer for a prompt closed since is dropped.
void ShowPurchasesPrompt();

}  // namespace carried::trinkle_utils::GameUtils
