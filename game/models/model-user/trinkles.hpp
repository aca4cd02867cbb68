#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The player's trinkle actions: dropping, swapping, the workbench, trophies, the store and
// rakkling.
namespace user {

// The selections are read from the page variables `selected_stash`, `selected_equipped` and
// `selected_rakkled`, each id sent once.
void dropTrinkle();
void swapStash();
void swapRakkled();
void workbenchCombine(const nlohmann::json& setId);
void workbenchInvoke(const nlohmann::json& itemId, const nlohmann::json& targetId = nullptr);
void putTrophy(const nlohmann::json& trinkleId);
void featureTrophyAdd(const nlohmann::json& trinkleId);
void featureTrophyRemove(const nlohmann::json& trinkleId);
void buySpecial(const nlohmann::json& buyableId);
void getBuyables();

// Rakkle and travel. A rakkle patches the stats the reply carries; the rest rebuild the record or
// open the rakkle screen. One search runs at a time (the flag `rakkle` of
// globalRegistry.active_fetches): false when one is under way and nothing was sent.
bool rakkleTrinkle();
// The site list reopens the page (the live rakkle page, or a travel page of its own) with
// `sites`, `unlocked`, `trinkletypehash` and `no_rakkle` true.
void getRakkleSites(const std::string& page = "rakkle");
void rakkleFly(const nlohmann::json& siteId);

// The id of a research (repair) kit the player holds, equipped ones first; null when none.
nlohmann::json researchPotionId();
nlohmann::json repairPotionId();

}  // namespace user
