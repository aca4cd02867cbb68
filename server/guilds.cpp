/*
 * Keeps guild membership, roles and guild notes in the world's JSON. Membership is recorded on two
 * sides: in the guild's "members" list, and in the player's guildid, guild summary and role flags.
 * join updates both sides, but dropMember changes only the guild, so the player's side has to be
 * cleared through setStanding. Pointers and references returned here lead into the world itself,
 * so writing through them changes it.
 */
#include "server/guilds.hpp"

#include <algorithm>

#include "server/players.hpp"

namespace devserver::guilds {

nlohmann::json* find(World& world, const std::string& id) {
    nlohmann::json& all = world.part("guilds");
    // The key is tested first because [] on a mutable JSON object would add a null guild under an
    // unknown id.
    return !id.empty() && all.contains(id) ? &all[id] : nullptr;
}

nlohmann::json* of(World& world, const nlohmann::json& player) {
    return find(world, std::to_string(player["user_data"].value("guildid", 0)));
}

std::string roleIn(const nlohmann::json& guild, int playerId) {
    if (!guild.contains("members")) {
        return "";
    }
    for (const auto& member : guild["members"]) {
        if (member.value("id", 0) == playerId) {
            // An entry without a role counts as "member", so an empty result means the player is
            // not in the guild.
            return member.value("role", "member");
        }
    }
    return "";
}

bool leads(const nlohmann::json& guild, int playerId) {
    std::string role = roleIn(guild, playerId);
    return role == "master" || role == "officer";
}

nlohmann::json& listOf(nlohmann::json& guild, const char* key) {
    // [] creates a missing key as null, which the check then turns into an empty list; any other
    // value that is not a list is replaced too.
    nlohmann::json& list = guild[key];
    if (!list.is_array()) {
        list = nlohmann::json::array();
    }
    return list;
}

void eraseIf(nlohmann::json& list, const std::function<bool(const nlohmann::json&)>& test) {
    list.erase(std::remove_if(list.begin(), list.end(), test), list.end());
}

int nextId(World& world, const char* key) {
    int highest = 0;
    for (const auto& [id, guild] : world.part("guilds").items()) {
        for (const auto& entry : guild.value(key, nlohmann::json::array())) {
            // The search covers the lists of all guilds, so ids are unique across them: 3 in one
            // guild and 7 in another give 8, and no entries at all give 1.
            highest = std::max(highest, entry.is_object() ? entry.value("id", 0) : 0);
        }
    }
    return highest + 1;
}

std::string nameOf(World& world, int playerId) {
    const nlohmann::json* player = players::find(world, std::to_string(playerId));
    return player == nullptr ? "" : player->at("user_data").value("user_name", "");
}

void setStanding(nlohmann::json& player, const nlohmann::json* guild, const std::string& role) {
    auto& data = player["user_data"];
    if (guild == nullptr) {
        data.erase("guildid");
        player.erase("guild");
    } else {
        data["guildid"] = guild->value("id", 0);
        player["guild"] = {{"id", guild->value("id", 0)},
                           {"name", guild->value("name", "")},
                           {"shortname", guild->value("shortname", "")}};
    }
    // Both flags are rewritten on each call, so an officer made master loses the officer flag.
    // When the guild is null, pass an empty role to clear both.
    player["is_guild_master"] = role == "master";
    player["is_guild_officer"] = role == "officer";
}

namespace {

void countMembers(nlohmann::json& guild) {
    guild["num_members"] = listOf(guild, "members").size();
}

}  // namespace

void join(World& world, nlohmann::json& guild, nlohmann::json& player, std::int64_t now) {
    int id = player.at("user_data").value("id", 0);
    // The entry is added without looking for an earlier one, so the player must not be in the list
    // yet.
    listOf(guild, "members").push_back({{"id", id}, {"role", "member"}});
    countMembers(guild);
    setStanding(player, &guild, "member");
    note(guild, now, "memberjoin",
         player["user_data"].value("user_name", "") + " joined the guild");
    // A player in a guild has no other application or invitation waiting.
    for (auto& [key, other] : world.part("guilds").items()) {
        for (const char* list : {"applications", "invites"}) {
            auto& entries = listOf(other, list);
            eraseIf(entries, [id](const nlohmann::json& e) {
                return e.is_object() && e.value("userid", 0) == id;
            });
        }
    }
}

void dropMember(nlohmann::json& guild, int playerId, std::int64_t now, const std::string& text) {
    // If the player is not in the list nothing is removed, but the note is still written.
    eraseIf(listOf(guild, "members"),
            [playerId](const nlohmann::json& member) { return member.value("id", 0) == playerId; });
    countMembers(guild);
    note(guild, now, "memberleave", text);
}

nlohmann::json activeJobs(World& world, int guildId, std::int64_t now) {
    nlohmann::json active = nlohmann::json::array();
    for (const auto& [key, job] : world.part("guild_jobs").items()) {
        // A job expiring exactly at now is already over, and one without an expiry reads as 0 and
        // so counts as expired.
        if (job.value("guildid", 0) == guildId && job.value("status", "") == "active" &&
            job.value("expires", std::int64_t{0}) > now) {
            active.push_back({{"id", job["id"]},
                              {"monstertypeid", job["monstertypeid"]},
                              {"deadline", job["expires"]}});
        }
    }
    return active;
}

void note(nlohmann::json& guild, std::int64_t now, const std::string& notetype,
          const std::string& text) {
    listOf(guild, "register").push_back({{"created", now}, {"notetype", notetype}, {"note", text}});
}

}  // namespace devserver::guilds
