#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/world.hpp"

// The world's guilds ("guilds" part, keyed by id) as every guild action reads them. A guild
// record holds its `members` ({id, role}), `bank`, `achievements`, `warehouse` slots, `forum`
// threads, `applications` ({id, userid, status: 0 pending, 2 denied}), `invites` ({id, userid,
// sourceid}) and its activity log `register` ({created, notetype, note}), each list possibly
// absent.
namespace devserver::guilds {

// The guild with that id, or nullptr.
nlohmann::json* find(World& world, const std::string& id);
// The player's guild (`guildid` of the stats), or nullptr.
nlohmann::json* of(World& world, const nlohmann::json& player);
// "master", "officer" or "member"; "" for a player not in the guild.
std::string roleIn(const nlohmann::json& guild, int playerId);
// A master or an officer.
bool leads(const nlohmann::json& guild, int playerId);

// The record's list under key, made empty when the record has none.
nlohmann::json& listOf(nlohmann::json& guild, const char* key);
// Removes the entries of a list for which the test holds.
void eraseIf(nlohmann::json& list, const std::function<bool(const nlohmann::json&)>& test);
// One more than the highest id of the lists under key over every guild.
int nextId(World& world, const char* key);
// The player's name as guild records show it ("" for a player the world lacks).
std::string nameOf(World& world, int playerId);

// The player's guild standing as every full player reply carries it; no guild clears it.
void setStanding(nlohmann::json& player, const nlohmann::json* guild, const std::string& role);
// Adds the player to the guild as a plain member, with the standing to match, and logs it.
void join(World& world, nlohmann::json& guild, nlohmann::json& player, std::int64_t now);
// Takes the player out of the guild's members and logs the note; the standing is the caller's.
void dropMember(nlohmann::json& guild, int playerId, std::int64_t now, const std::string& text);

// The guild's running jobs of the "guild_jobs" part: {id, monstertypeid, deadline}. A job whose
// deadline has come is over, though it is marked failed only when next looked at.
nlohmann::json activeJobs(World& world, int guildId, std::int64_t now);

// Writes a note of the type into the guild's activity log. Beside the content's
// `register_notetypes` the log holds "memberjoin", "memberleave", "jobstart" and "jobhandin",
// which only its unfiltered view shows.
void note(nlohmann::json& guild, std::int64_t now, const std::string& notetype,
          const std::string& text);

}  // namespace devserver::guilds
