#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/db-utils.hpp"
#include "runtime/records/guild-jobs.hpp"

// The guild job types of the content database (table monster_types, id column "id"). A job's
// `summon` and `goal` (what starting and finishing it take) are maps from a trinkle type id, or
// "peeps" for guild members, to a count; the table keeps each as one text of key:count pairs
// joined by ",".
namespace GameMonstertype {

// The row record of the table on the content database.
dbBase construct();

// The job type with `summon` and `goal` decoded, or nothing when the database does not hold it.
std::optional<nlohmann::json> GetById(const nlohmann::json& id);
// The same read as a job type; nothing too when the stored row is incomplete.
std::optional<records::GuildJobType> GetJobType(const nlohmann::json& id);

// Decodes the row's `summon` and `goal` in place: "peeps" stays a word, other keys are written
// as their number, counts become numbers; a piece that is not key:count is left out, and the
// empty text gives an empty map.
void Unserialize(nlohmann::json& row);

// Writes a job type record of a reply (maps for `summon` and `goal`) into the table; a missing
// `description` is stored as the empty text, a missing `payout` or `disable` as 0. Raises
// std::invalid_argument, writing nothing, when the record is incomplete: no id, or a `summon`
// or `goal` that is not a map.
void StoreMonstertypeInDB(const nlohmann::json& record);
// The same for a job type already read.
void StoreJobType(const records::GuildJobType& type);

}  // namespace GameMonstertype
