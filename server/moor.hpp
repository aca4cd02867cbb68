#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/actions.hpp"

// The moor: what rakkling, the trinkle actions and the fights share. Its rules and sites are the
// world's "moor" part; a player's pending finds ("rakkled"), met hostile ("encounter"), fight
// to settle ("pending_fight") and trophy case ("trophy_case") stay on the server.
namespace devserver::moor {

// The research of a trinkle that is fully researched, as trophies and guild jobs want it.
inline constexpr int kFullyResearched = 100;

// The player the request is from: the account of `user_id` signed in on `device_id`.
nlohmann::json* caller(Call& call);
// The refusal for a request without such a player.
nlohmann::json notSignedIn();

// Runs the change on a copy of the caller's record and keeps the copy only when the change
// names no problem; answers the whole player, or the problem as a refusal.
nlohmann::json changePlayer(Call& call,
                            const std::function<std::string(nlohmann::json& player)>& change);
// The action made of one such change.
Action changing(std::string (*change)(Call&, nlohmann::json&));

// The ids of a list parameter ("5,6"), each once, empty items skipped.
std::vector<std::string> idList(const std::string& text);

// A new trinkle of the player from a template (type, name, stats); its id is the world's next.
nlohmann::json newTrinkle(World& world, const nlohmann::json& from, int ownerId,
                          const std::string& location);

// Counts the energy the clock has given back since the last update and sets the countdown:
// `energy_lastupdate` and `energy_nexttick` while below the maximum, neither at it.
void refreshEnergy(World& world, nlohmann::json& player, std::int64_t now);
// Spends energy; false, spending nothing, when the player has too little.
bool spendEnergy(World& world, nlohmann::json& player, double cost, std::int64_t now);

// The player's trinkles in the equipped slots and the duffle bag.
nlohmann::json& equipped(nlohmann::json& player);
nlohmann::json& stashed(nlohmann::json& player);
// Moves a trinkle between two maps, setting its location; false when `from` lacks it.
bool move(nlohmann::json& from, nlohmann::json& to, const std::string& id,
          const std::string& location);

// Refusals for too many equipped or stashed trinkles, or "" when they fit.
std::string roomProblem(const nlohmann::json& player);

// Attack and defense of a map of trinkles.
double attackOf(const nlohmann::json& trinkles);
double defenseOf(const nlohmann::json& trinkles);

// The site the player stands on (the first site when the stats name none that exists).
const nlohmann::json& siteOf(World& world, const nlohmann::json& player);
const nlohmann::json* findSite(World& world, const std::string& id);

// A player as others see them: id, name, level, protection, guild tag, equipped trinkles and
// trophy summary.
nlohmann::json opponentRecord(const nlohmann::json& player);

}  // namespace devserver::moor
