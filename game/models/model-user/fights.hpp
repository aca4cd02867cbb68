#pragma once

#include <nlohmann/json.hpp>

#include "runtime/records/trinkle.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The player's fights: opponents, fights and their settlement, the history and the fight sums.
namespace user {

// A fight patches the stats the reply carries; the rest rebuild the record or fill a screen
// cache.
void getOpponents();
void getOpponent(const nlohmann::json& playerId, bool keep = false);
void fight(const nlohmann::json& opponent);
void fightHostile();
// Settles a won fight from the page variables `selected_opponent` and `selected_equipped`; kind
// "hostile" settles a fight against the hostile met while rakkling.
void fightResolve(bool trash = false, const std::string& kind = "");
void getFightHistory(bool quiet = false);

// The quips that follow "Item taken. " and "Item trashed. ".
extern const std::array<std::string_view, 16> kResolveQuips;

struct FightSums {
    double attack = 0;
    double defense = 0;
};
// Attack and defense of the equipped trinkles whose location is "equipped".
FightSums getFightStats();

}  // namespace user

namespace UserUtils {

// Attack and defense summed over a map of trinkles, numbers sent as text counted; empty records
// are skipped.
user::FightSums GetFightStats(const nlohmann::json& trinkles);
user::FightSums GetFightStats(const std::vector<records::TrinkleRecord>& trinkles);

}  // namespace UserUtils
