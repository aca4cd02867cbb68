/*
 * Reads job types, the job list, one running job and the hand-in reply, and writes a job type back
 * as a row. Requirements pass through one helper that tells an empty map from a malformed one, and
 * the readers turn the latter into an incomplete result. The hand-in reader runs the player reader
 * and the single-job reader over the same data. Held trinkles carry both their typed form and the
 * JSON they came from.
 */
#include "runtime/records/guild-jobs.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

using nlohmann::json;

// Nothing when the requirements are given but no map.
std::optional<JobRequirements> readRequirements(const json& requirements) {
    JobRequirements read;
    // Null and [] give a set but empty result, so callers have to test the optional and not
    // whether the map is empty.
    if (requirements.is_null() || (requirements.is_array() && requirements.empty())) {
        return read;
    }
    if (!requirements.is_object()) {
        return std::nullopt;
    }
    for (const auto& [key, count] : requirements.items()) {
        // The count is fetched again by its key so that optionalWhole can apply the range from 0
        // up. With {"7": 3, "9": "x"} only the entry for 7 is kept.
        if (std::optional<std::int64_t> kept =
                member::optionalWhole(requirements, key, 0, kLargestCount)) {
            read[key] = *kept;
        }
    }
    return read;
}

json requirementsRow(const JobRequirements& requirements) {
    // Made an object from the start, so that no requirements are written as {}; a default JSON
    // value would be null.
    json row = json::object();
    for (const auto& [key, count] : requirements) {
        row[key] = count;
    }
    return row;
}

std::vector<HeldTrinkle> heldTrinkles(const json& list) {
    std::vector<HeldTrinkle> held;
    // Looping over JSON visits the values of a list or a map alike, which is why both are accepted
    // and a map's keys are lost. Other kinds must be turned away first, since a loop over a bare
    // number or text would visit that value once.
    if (!list.is_object() && !list.is_array()) {
        return held;
    }
    for (const json& entry : list) {
        if (Read<TrinkleRecord> trinkle = readTrinkle(entry)) {
            held.push_back({*trinkle, entry});
        }
    }
    return held;
}

}  // namespace

Read<GuildJobType> readGuildJobType(const json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<GuildJobType>::incomplete("job type without an id");
    }
    std::optional<JobRequirements> summon = readRequirements(field(record, "summon"));
    std::optional<JobRequirements> goal = readRequirements(field(record, "goal"));
    // This tests whether the reads worked, not whether there are entries: a job type that requires
    // nothing passes.
    if (!summon || !goal) {
        return Read<GuildJobType>::incomplete("job type requirements are not a map");
    }
    GuildJobType type;
    type.id = *id;
    type.name = member::text(record, "name");
    type.type = member::text(record, "type");
    type.description = member::text(record, "description");
    type.summon = std::move(*summon);
    type.goal = std::move(*goal);
    type.duration = member::number(record, "duration");
    // The range is symmetric, so a negative payout is kept as sent.
    type.payout = member::whole(record, "payout", -kLargestAmount, kLargestAmount, 0);
    type.disable = member::whole(record, "disable", -kLargestCount, kLargestCount, 0);
    return type;
}

// Writes the same keys that readGuildJobType reads, so the two must change together. Members of
// the sent record that GuildJobType does not hold are not in the row.
json guildJobTypeRow(const GuildJobType& type) {
    return {{"id", type.id},
            {"name", type.name},
            {"type", type.type},
            {"description", type.description},
            {"summon", requirementsRow(type.summon)},
            {"goal", requirementsRow(type.goal)},
            {"duration", numberValue(type.duration)},
            {"payout", type.payout},
            {"disable", type.disable}};
}

Read<ActiveGuildJob> readActiveGuildJob(const json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<ActiveGuildJob>::incomplete("active job without an id");
    }
    return ActiveGuildJob{*id, member::id(record, "monstertypeid"),
                          member::number(record, "deadline")};
}

Read<GuildJobListRecord> readGuildJobList(const json& data) {
    const json& typeRows = field(data, "trinkletypehash");
    Read<std::vector<GuildJobType>> hashed =
        readMap<GuildJobType>(field(data, "monstertypeshash"), readGuildJobType, "job type map");
    Read<std::vector<ActiveGuildJob>> active =
        readList<ActiveGuildJob>(field(data, "active"), readActiveGuildJob, "active jobs");
    Read<std::vector<GuildJobType>> offered =
        readList<GuildJobType>(field(data, "monstertypes"), readGuildJobType, "job types");
    // Has to come before the loop over typeRows, which would store a bare number or text as one
    // row. Null passes, and the loop then runs zero times.
    if (!typeRows.is_null() && !typeRows.is_object() && !typeRows.is_array()) {
        return Read<GuildJobListRecord>::incomplete("trinkle type map is not a map");
    }
    // The first failure in this order is the one reported. The dereferences below rely on all
    // three reads having passed.
    for (const std::string* reason : {&hashed.reason(), &active.reason(), &offered.reason()}) {
        if (!reason->empty()) {
            return Read<GuildJobListRecord>::incomplete(*reason);
        }
    }
    GuildJobListRecord list;
    for (const json& row : typeRows) {
        list.trinkletypehash.push_back(row);
    }
    for (const GuildJobType& type : *hashed) {
        // Filed under the record's own id rather than the key it was sent with. When two records
        // share an id, the later one replaces the earlier.
        list.monstertypeshash[type.id] = type;
    }
    list.active = *active;
    list.monstertypes = *offered;
    list.summonableids = member::idList(data, "summonableids");
    return list;
}

std::vector<HeldTrinkle> readOwnTrinkles(const json& info) {
    std::vector<HeldTrinkle> held = heldTrinkles(field(info, "items_equipped"));
    // The loop keeps the temporary vector alive until it ends, so its elements can be moved out
    // instead of copied.
    for (HeldTrinkle& stashed : heldTrinkles(field(info, "items_stashed"))) {
        held.push_back(std::move(stashed));
    }
    return held;
}

Read<GuildJobRecord> readGuildJobRecord(const json& data) {
    const json& job = member::object(data, "monster");
    std::optional<Id> id = member::id(job, "id");
    // This also catches a reply without a monster, which therefore needs no check of its own.
    if (!id) {
        return Read<GuildJobRecord>::incomplete("job without an id");
    }
    std::optional<JobRequirements> goal = readRequirements(field(job, "goal"));
    if (!goal) {
        return Read<GuildJobRecord>::incomplete("job goal is not a map");
    }
    const json& eligible = field(data, "eligible");
    // Null counts as no eligible trinkles, and a map is let through because heldTrinkles can walk
    // one as well as a list.
    if (!eligible.is_null() && !eligible.is_array() && !eligible.is_object()) {
        return Read<GuildJobRecord>::incomplete("eligible trinkles are not a list");
    }
    GuildJobRecord record;
    record.monster = {*id, member::text(job, "name"), member::number(job, "deadline"),
                      std::move(*goal)};
    record.status = member::text(data, "status");
    record.eligible = heldTrinkles(eligible);
    return record;
}

Read<GuildJobAttackResult> readGuildJobAttackResult(const json& data) {
    // The reply carries the player and the job side by side, so both readers take the same data.
    // If the player fails, its reason is returned and the job is not read.
    Read<FullUserResult> player = readFullUserResult(data);
    if (!player) {
        return Read<GuildJobAttackResult>::incomplete(player.reason());
    }
    Read<GuildJobRecord> job = readGuildJobRecord(data);
    if (!job) {
        return Read<GuildJobAttackResult>::incomplete(job.reason());
    }
    return GuildJobAttackResult{*player, *job};
}

}  // namespace records
