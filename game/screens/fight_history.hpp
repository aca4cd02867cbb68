#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/opponent.hpp"

// The fight history (`fight_history`): the player's recent fights both ways, fetched on every
// fresh visit, or "No History". A row opens the fight round by round.
namespace GamePages {

// What a fight's row shows and where its tap leads.
struct FightHistoryRow {
    std::string title;    // the other player's name, "????" when the reply lacks them
    std::string tagline;  // who attacked, how the attacker fared, and how long ago
    std::string endResult;
    nlohmann::json
        opponent;  // the other player's record as sent; null leaves the row without a tap
};
// The row of the fight for the player of playerId, with the other players of the reply keyed by
// id as text, at the device time now; the age in at most ageUnits units (the live page keeps
// the largest only).
FightHistoryRow FightHistoryRowFor(const records::FightRecord& fight,
                                   const std::map<records::Id, records::OpponentRecord>& opponents,
                                   std::optional<records::Id> playerId, std::int64_t now,
                                   int ageUnits = 1);
FightHistoryRow FightHistoryRowFor(const nlohmann::json& fight, const nlohmann::json& opponents,
                                   const nlohmann::json& playerId, std::int64_t now,
                                   int ageUnits = 1);

PageGroup fight_history(const PageParams& params);

}  // namespace GamePages
