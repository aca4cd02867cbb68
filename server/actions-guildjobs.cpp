// The guild jobs: the list of job types and running jobs, one job as its members see it, the
// master starting a job with fully researched trinkles, and members handing in unresearched
// trinkles of the goal's types until the goal is met or the deadline passes.
#include "server/actions.hpp"
#include "server/guilds.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;

int idOf(const json& player) {
    return player.at("user_data").value("id", 0);
}

std::string nameOf(const json& player) {
    return player.at("user_data").value("user_name", "");
}

// "peeps:3,1003:1" as a map from a trinkle type id (or "peeps") to the count wanted.
json countsOf(const std::string& text) {
    // "peeps:3,1003:1" becomes {"peeps": 3, "1003": 1}. An entry without a colon is skipped, and a
    // repeated key keeps its last count.
    json counts = json::object();
    for (const auto& entry : moor::idList(text)) {
        auto colon = entry.find(':');
        int count = 0;
        if (colon != std::string::npos) {
            const char* end = entry.data() + entry.size();
            // from_chars reports errors without throwing and leaves count untouched when it finds
            // no number or one too large. The 0 set above is therefore what "1003:" or "1003:x"
            // yields.
            std::from_chars(entry.data() + colon + 1, end, count);
            counts[entry.substr(0, colon)] = count;
        }
    }
    return counts;
}

// The job type as replies carry it: `summon` and `goal` as maps.
json typeRecord(json type) {
    // The type is taken by value, so replacing its text fields with maps leaves the world's
    // content as it was. The other functions still read "summon" and "goal" there as text.
    type["summon"] = countsOf(type.value("summon", ""));
    type["goal"] = countsOf(type.value("goal", ""));
    return type;
}

const json* typeOf(World& world, const std::string& id) {
    const json& content = world.part("content");
    auto types = content.find("monster_types");
    // Missing or malformed content counts as having no types, so callers get nullptr and not an
    // exception. The pointer returned aims into the content and stays usable while that content is
    // unchanged.
    if (types == content.end() || !types->is_array()) {
        return nullptr;
    }
    for (const json& type : *types) {
        if (std::to_string(type.value("id", 0)) == id) {
            return &type;
        }
    }
    return nullptr;
}

json guildMonsters(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json* guild = guilds::of(call.world, *player);
    if (guild == nullptr) {
        return refusal("You are not in a guild");
    }
    const json& content = call.world.part("content");
    json types = json::array();
    json byId = json::object();
    json summonable = json::array();
    for (const auto& type : content.value("monster_types", json::array())) {
        types.push_back(typeRecord(type));
        byId[std::to_string(type.value("id", 0))] = types.back();
        // A disabled type stays in the list and the hash, so jobs of that type can still be
        // described; it is only left out of the ids that may be started. startJob makes the same
        // test again on the request itself.
        if (type.value("disable", 0) == 0) {
            summonable.push_back(type["id"]);
        }
    }
    json itemTypes = json::object();
    for (const auto& type : content.value("trinkle_types", json::array())) {
        itemTypes[std::to_string(type.value("id", 0))] = type;
    }
    return ok({{"trinkletypehash", itemTypes},
               {"monstertypeshash", byId},
               {"active", guilds::activeJobs(call.world, guild->value("id", 0), call.now)},
               {"monstertypes", types},
               {"summonableids", summonable}});
}

// The guild's job of that id, or nullptr.
json* jobOf(World& world, const json& player, const std::string& id) {
    auto& jobs = world.part("guild_jobs");
    json* guild = guilds::of(world, player);
    // One nullptr covers a guildless player, an unknown id and another guild's job. contains()
    // must come before jobs[id], because indexing a missing key would insert a null job. The
    // defaults -1 and 0 differ so that a job without a guild cannot match a guild without an id.
    if (guild == nullptr || !jobs.contains(id) ||
        jobs[id].value("guildid", -1) != guild->value("id", 0)) {
        return nullptr;
    }
    return &jobs[id];
}

// A running job whose deadline has come ends as failed.
void settle(json& job, std::int64_t now) {
    // Expiry is worked out when a job is looked at or handed into. The deadline itself is already
    // too late: with expires at 1000, a call at 999 finds the job active and one at 1000 fails it.
    // A completed job is left alone however old it is.
    if (job.value("status", "") == "active" && job.value("expires", std::int64_t{0}) <= now) {
        job["status"] = "fail";
    }
}

// Used both to list eligible trinkles and to accept them, so the screen offers what handIn will
// take. The research test is the opposite of the one in startJob: a trinkle that can start a job
// cannot be handed into one.
bool handsIn(const json& trinkle, const json& goal) {
    return goal.contains(std::to_string(trinkle.value("trinkletypeid", 0))) &&
           trinkle.value("research", 0) < moor::kFullyResearched;
}

json jobView(World& world, const json& job, const json& player) {
    const json* type = typeOf(world, std::to_string(job.value("monstertypeid", 0)));
    // A job whose type is no longer in the content gets an empty goal. No trinkle fits an empty
    // goal, so the eligible list comes out empty too.
    const json goal = countsOf(type == nullptr ? "" : type->value("goal", ""));
    json eligible = json::array();
    for (const json* map : {&player.at("user_items_equipped"), &player.at("user_items_stashed")}) {
        for (const auto& [key, trinkle] : map->items()) {
            if (handsIn(trinkle, goal)) {
                eligible.push_back(trinkle);
            }
        }
    }
    std::string status = job.value("status", "");
    return {
        {"monster",
         {{"id", job["id"]}, {"name", job["name"]}, {"deadline", job["expires"]}, {"goal", goal}}},
        {"status", status == "complete" ? "victory" : status},
        {"eligible", eligible}};
}

json guildMonster(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json* job = jobOf(call.world, *player, call.param("monsterid"));
    if (job == nullptr) {
        return refusal("That guild job is not your guild's");
    }
    // Has to run before the view is built, or a job past its deadline would still be shown as
    // active.
    settle(*job, call.now);
    return ok(jobView(call.world, *job, *player));
}

// Takes the listed trinkles out of the player's equipped slots and bag; a problem when one is
// not the player's or fails the test.
std::string takeTrinkles(json& player, const std::vector<std::string>& ids,
                         const std::function<bool(const json&)>& fits, json& taken) {
    for (const auto& id : ids) {
        json* from = nullptr;
        // Looks in both places and remembers the map that holds the id, because the trinkle has to
        // be erased from that same map below.
        for (json* map : {&moor::equipped(player), &moor::stashed(player)}) {
            from = map->contains(id) ? map : from;
        }
        if (from == nullptr) {
            return "That trinkle is not yours";
        }
        if (!fits((*from)[id])) {
            return "That trinkle does not help this job";
        }
        taken.push_back((*from)[id]);
        // The copy goes into taken before the erase destroys the original. Erasing at once also
        // means an id listed twice is not found the second time, so one trinkle cannot be counted
        // as two.
        from->erase(id);
    }
    return "";
}

// Whether the trinkles, with the guild's members for "peeps", cover every count of the summon.
std::string summonProblem(const json& summon, const json& trinkles, const json& guild) {
    std::map<std::string, int> have;
    for (const json& trinkle : trinkles) {
        ++have[std::to_string(trinkle.value("trinkletypeid", 0))];
    }
    // Set after the trinkles are counted, so "peeps" comes from the guild's num_members alone.
    // Members are required but not used up.
    have["peeps"] = guild.value("num_members", 0);
    for (const auto& [key, count] : summon.items()) {
        // have[key] gives 0 for a type that was not brought. With a summon of {"peeps": 3, "1003":
        // 1}, three members and one trinkle of type 1003 pass, while two members do not. Bringing
        // more than asked is no problem here.
        if (have[key] < count.get<int>()) {
            return key == "peeps" ? "Your guild needs more members for this job"
                                  : "You need more of the required trinkles";
        }
    }
    return "";
}

// Returns an empty string on success and the text of the problem otherwise, the form
// moor::changing is given in addGuildJobsActions.
std::string startJob(Call& call, json& player) {
    json* guild = guilds::of(call.world, player);
    if (guild == nullptr || guilds::roleIn(*guild, idOf(player)) != "master") {
        return "Only the Guild Master may start jobs";
    }
    const json* type = typeOf(call.world, call.param("monstertypeid"));
    if (type == nullptr || type->value("disable", 0) != 0) {
        return "That job is not available";
    }
    const json summon = countsOf(type->value("summon", ""));
    json taken = json::array();
    // A trinkle must be of a type the summon names and be fully researched. Types outside the
    // summon are turned away even if the rest would be enough.
    auto fits = [&](const json& trinkle) {
        return summon.contains(std::to_string(trinkle.value("trinkletypeid", 0))) &&
               trinkle.value("research", 0) == moor::kFullyResearched;
    };
    // An empty id list takes nothing and reports no problem, so a job that asks for "peeps" alone
    // can start without trinkles. The counts are left to summonProblem.
    std::string problem = takeTrinkles(player, moor::idList(call.param("trinkleids")), fits, taken);
    if (problem.empty()) {
        problem = summonProblem(summon, taken, *guild);
    }
    if (!problem.empty()) {
        return problem;
    }
    auto& jobs = call.world.part("guild_jobs");
    int id = 1;
    // Picks the lowest free number: with jobs 1, 2 and 4 stored, the new one is 3.
    while (jobs.contains(std::to_string(id))) {
        ++id;
    }
    jobs[std::to_string(id)] = {{"id", id},
                                {"guildid", (*guild)["id"]},
                                {"monstertypeid", (*type)["id"]},
                                {"name", (*type)["name"]},
                                {"status", "active"},
                                {"created", call.now},
                                {"expires", call.now + type->value("duration", 0) * 60},
                                {"handed", json::object()}};
    guilds::note(*guild, call.now, "jobstart",
                 nameOf(player) + " started the job " + type->value("name", ""));
    return "";
}

// The goal is met once every type has been handed in as often as it asks.
bool goalMet(const json& goal, const json& handed) {
    for (const auto& [key, count] : goal.items()) {
        // A type not handed in yet counts as 0, and handing in more than asked still meets the
        // goal. An empty goal would be met at once, but handIn does not get this far with one,
        // since no trinkle fits it.
        if (handed.value(key, 0) < count.get<int>()) {
            return false;
        }
    }
    return true;
}

// The job's payout goes into the bank, a deposit like any other.
void complete(json& job, json& guild, int payout, std::int64_t now) {
    // The new status is also what prevents a second payout, because handIn refuses any job that is
    // not "active".
    job["status"] = "complete";
    guild["bank"] = guild.value("bank", 0) + payout;
    guilds::note(guild, now, "moneyin",
                 "The job " + job.value("name", "") + " paid " + std::to_string(payout) + " gold");
}

std::string handIn(Call& call, json& player) {
    json* job = jobOf(call.world, player, call.param("monsterid"));
    if (job == nullptr) {
        return "That guild job is not your guild's";
    }
    // Runs before the status test so that a hand-in at or after the deadline is refused even if
    // nobody has looked at the job since.
    settle(*job, call.now);
    if (job->value("status", "") != "active") {
        return "Job not active.";
    }
    const json* type = typeOf(call.world, std::to_string(job->value("monstertypeid", 0)));
    const json goal = countsOf(type == nullptr ? "" : type->value("goal", ""));
    const std::vector<std::string> ids = moor::idList(call.param("trinkleids"));
    // takeTrinkles accepts an empty list, so without this check the guild's record would get a
    // note of 0 trinkles handed in.
    if (ids.empty()) {
        return "Pick the trinkles to use on the job";
    }
    json taken = json::array();
    auto fits = [&](const json& trinkle) { return handsIn(trinkle, goal); };
    if (auto problem = takeTrinkles(player, ids, fits, taken); !problem.empty()) {
        return problem;
    }
    json& handed = (*job)["handed"];
    for (const json& trinkle : taken) {
        std::string key = std::to_string(trinkle.value("trinkletypeid", 0));
        // Adds to what members gave earlier. If the goal is two of type 1003 and one is already
        // recorded, one more makes handed["1003"] 2 and the goal is met below.
        handed[key] = handed.value(key, 0) + 1;
    }
    // Dereferenced without a test because jobOf above returned a job, which it does only when the
    // player has a guild.
    json& guild = *guilds::of(call.world, player);
    guilds::note(guild, call.now, "jobhandin",
                 nameOf(player) + " handed in " + std::to_string(taken.size()) +
                     (taken.size() == 1 ? " trinkle" : " trinkles") + " for the job " +
                     job->value("name", ""));
    if (goalMet(goal, handed)) {
        complete(*job, guild, type == nullptr ? 0 : type->value("payout", 0), call.now);
    }
    return "";
}

// The whole player and the job as the reply of the hand-in shows it.
json attack(Call& call) {
    // handIn reports just a problem or success, so the job's own fields have to be added to the
    // reply here. A refused hand-in is returned unchanged.
    json reply = moor::changePlayer(call, [&](json& player) { return handIn(call, player); });
    if (reply.value("success", 0) != 1) {
        return reply;
    }
    json* player = moor::caller(call);
    json* job = jobOf(call.world, *player, call.param("monsterid"));
    // Both records are looked up again after the change, so the status already reads "victory" if
    // this hand-in met the goal. update() adds the job's keys beside the player data and replaces
    // keys of the same name.
    reply["data"].update(jobView(call.world, *job, *player));
    return reply;
}

}  // namespace

void addGuildJobsActions(ActionTable& table) {
    table["api/guild_monsters"] = guildMonsters;
    table["api/guild_monster"] = guildMonster;
    // startJob is wrapped by moor::changing, while attack goes in directly because it calls
    // moor::changePlayer itself and then extends the reply.
    table["api/guild_monster_summon"] = moor::changing(startJob);
    table["api/guild_monster_attack"] = attack;
}

}  // namespace devserver
