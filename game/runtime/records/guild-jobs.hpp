#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/player.hpp"
#include "runtime/records/read.hpp"
#include "runtime/records/trinkle.hpp"

// The guild job records (the screens call a job a monster): the job types of the catalogue and
// of the replies, the job list and one running job.
namespace records {

// The requirement key that stands for guild members rather than a trinkle type.
inline constexpr std::string_view kGuildMembers = "peeps";

// What starting or finishing a job takes: a trinkle type id as text, or "peeps", to a count.
// Keys are kept as sent, so that a key naming no type still shows as one.
using JobRequirements = std::map<std::string, std::int64_t>;

struct GuildJobType {
    Id id = 0;
    std::string name;
    std::string type;
    std::string description;
    JobRequirements summon;
    JobRequirements goal;
    double duration = 0;  // minutes
    std::int64_t payout = 0;
    std::int64_t disable = 0;
};
// Incomplete without an id, or with a summon or goal that is given but no map (an empty list is
// the server's empty map). Entries whose count is no number are left out.
Read<GuildJobType> readGuildJobType(const nlohmann::json& record);
// The job type as a row of the content table and of the kit's job rows, which draw from one.
nlohmann::json guildJobTypeRow(const GuildJobType& type);

// One of the guild's running jobs in the list.
struct ActiveGuildJob {
    Id id = 0;
    std::optional<Id> monstertypeid;
    double deadline = 0;  // epoch seconds of the server clock
};
// Incomplete without an id: its row opens the job by it.
Read<ActiveGuildJob> readActiveGuildJob(const nlohmann::json& record);

// The data of the jobs list.
struct GuildJobListRecord {
    // The trinkle types as sent: the content database stores them as they come.
    std::vector<nlohmann::json> trinkletypehash;
    std::map<Id, GuildJobType> monstertypeshash;
    std::vector<ActiveGuildJob> active;
    std::vector<GuildJobType> monstertypes;
    std::vector<Id> summonableids;
};
// Incomplete when a map or list member is given but of the wrong kind; entries that are
// incomplete themselves are left out.
Read<GuildJobListRecord> readGuildJobList(const nlohmann::json& data);

// The player record's trinkles: the equipped ones, then those of the duffle bag, each in the
// record's order; trinkles without an id are left out.
std::vector<HeldTrinkle> readOwnTrinkles(const nlohmann::json& info);

// The job itself, the `monster` of a job reply.
struct GuildJob {
    Id id = 0;
    std::string name;
    double deadline = 0;  // epoch seconds of the server clock
    JobRequirements goal;
};

// The data of one job, and the members of the hand-in reply that carry it.
struct GuildJobRecord {
    GuildJob monster;
    std::string status;  // "victory", "fail", "disabled", or another value while the job runs
    std::vector<HeldTrinkle> eligible;
};
// Incomplete without the job's id (the hand-in sends it), with a goal that is no map, or with an
// `eligible` that is given but no list.
Read<GuildJobRecord> readGuildJobRecord(const nlohmann::json& data);

// The data of a hand-in: the whole player and the job as it stands after it. (Starting a job
// answers with the whole player alone, a FullUserResult.)
struct GuildJobAttackResult {
    FullUserResult player;
    GuildJobRecord job;
};
// Incomplete when either part is.
Read<GuildJobAttackResult> readGuildJobAttackResult(const nlohmann::json& data);

}  // namespace records
