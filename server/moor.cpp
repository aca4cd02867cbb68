/*
 * Works on players and sites held as JSON: it checks who is asking, changes that player's record,
 * and does the sums for energy, trinkles and room. An action built by changing goes through
 * changePlayer, which finds the caller, hands a copy of the record to the change and stores it
 * only on success. The helpers below then edit that copy in place through references. Rules and
 * the trinkle id counter live in the world instead, outside the copy. Code that changes stored
 * data calls touch on the world afterwards.
 */
#include "server/moor.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "server/players.hpp"

namespace devserver::moor {
namespace {

// Accepts a number or text that starts with one, so 12 and "12" read alike; null, other types and
// unreadable text give the fallback.
double number(const nlohmann::json& value, double fallback = 0) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        try {
            return std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

nlohmann::json& rules(World& world) {
    return world.part("moor");
}

// A member that is missing, null or of another type, such as an empty list, is replaced by an
// empty object, so callers can insert by key. The reference points into the player.
nlohmann::json& mapMember(nlohmann::json& player, const char* name) {
    auto& map = player[name];
    if (!map.is_object()) {
        map = nlohmann::json::object();
    }
    return map;
}

// A trinkle without the stat adds 0: attacks of 3, "4" and none make 7.
double sumOf(const nlohmann::json& trinkles, const char* stat) {
    double sum = 0;
    if (trinkles.is_object()) {
        for (const auto& trinkle : trinkles) {
            sum += number(trinkle.value(stat, nlohmann::json()));
        }
    }
    return sum;
}

}  // namespace

nlohmann::json* caller(Call& call) {
    auto* player = players::find(call.world, call.param("user_id"));
    if (player == nullptr || !players::signedInOn(*player, call.param("device_id"))) {
        return nullptr;
    }
    return player;
}

nlohmann::json notSignedIn() {
    return refusal("This device is not signed in to that account");
}

nlohmann::json changePlayer(Call& call,
                            const std::function<std::string(nlohmann::json& player)>& change) {
    nlohmann::json* player = caller(call);
    if (player == nullptr) {
        return notSignedIn();
    }
    // Only this record is protected from a failed change. What the change writes to call.world,
    // such as the id counter moved by newTrinkle, stays even when it is refused.
    nlohmann::json changed = *player;
    if (auto problem = change(changed); !problem.empty()) {
        return refusal(problem);
    }
    *player = std::move(changed);
    call.world.touch();
    return ok(players::fullUserResult(call.world, *player));
}

// The action holds the function pointer by value and so outlives this call; the inner lambda
// borrows the request only while changePlayer runs.
Action changing(std::string (*change)(Call&, nlohmann::json&)) {
    return [change](Call& call) {
        return changePlayer(call, [&](nlohmann::json& player) { return change(call, player); });
    };
}

std::vector<std::string> idList(const std::string& text) {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    std::size_t start = 0;
    // Text ending in a comma leaves start equal to the size, where substr still gives an empty
    // item, which is skipped. For "5,6" start goes 0, 2, 4 and the loop ends, as 4 is past the
    // size 3.
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        auto id = text.substr(start, end - start);
        if (!id.empty() && seen.insert(id).second) {
            ids.push_back(id);
        }
        start = end + 1;
    }
    return ids;
}

// Takes the next id and returns the trinkle without putting it in any of the player's maps; that
// is left to the caller.
nlohmann::json newTrinkle(World& world, const nlohmann::json& from, int ownerId,
                          const std::string& location) {
    auto& next = rules(world)["next_trinkle_id"];
    int id = next.is_number_integer() ? next.get<int>() : 5000;
    next = id + 1;
    nlohmann::json trinkle = {{"id", id},
                              {"trinkletypeid", from.value("trinkletypeid", from.value("id", 0))},
                              {"name", from.value("name", "")},
                              {"type", from.value("type", "")},
                              {"location", location},
                              {"quality", from.value("quality", 1)},
                              {"rarity", from.value("rarity", 1)},
                              {"research", from.value("research", 0)},
                              {"attack", from.value("attack", 0)},
                              {"defense", from.value("defense", 0)},
                              {"life", from.value("life", 10)},
                              {"ownerid", ownerId}};
    world.touch();
    return trinkle;
}

// Gives one energy per full tick. With a tick of 300, energy 4 of 10, last update 1000 and now
// 1700, two ticks have passed: energy becomes 6, the last update 1600 and the countdown 200.
void refreshEnergy(World& world, nlohmann::json& player, std::int64_t now) {
    auto& data = player["user_data"];
    // At least one second, so that a rule of 0 cannot lead to a division by zero.
    double tick = std::max(1.0, number(rules(world).value("energy_tick_seconds", 300)));
    double energy = number(data.value("energy", 0));
    double most = number(data.value("energy_max", 10));
    if (energy >= most) {
        data.erase("energy_lastupdate");
        data.erase("energy_nexttick");
        return;
    }
    // Without a timestamp the countdown starts now, and no energy is given for the time before.
    double last = number(data.value("energy_lastupdate", nlohmann::json()), -1);
    if (last < 0) {
        last = static_cast<double>(now);
    }
    auto ticks = static_cast<std::int64_t>((static_cast<double>(now) - last) / tick);
    if (ticks > 0) {
        energy = std::min(most, energy + static_cast<double>(ticks));
        // Moves on by whole ticks rather than to now, so the part of a tick already waited is not
        // lost.
        last += static_cast<double>(ticks) * tick;
    }
    data["energy"] = energy;
    if (energy >= most) {
        data.erase("energy_lastupdate");
        data.erase("energy_nexttick");
    } else {
        data["energy_lastupdate"] = last;
        data["energy_nexttick"] = tick - (static_cast<double>(now) - last);
    }
    world.touch();
}

// The first refresh credits energy that is already due, so that it can pay the cost.
bool spendEnergy(World& world, nlohmann::json& player, double cost, std::int64_t now) {
    refreshEnergy(world, player, now);
    auto& data = player["user_data"];
    double energy = number(data.value("energy", 0));
    if (energy < cost) {
        return false;
    }
    // A full player has no timestamp after the refresh, so the countdown starts with this spend; a
    // countdown already running is kept.
    bool wasFull = energy >= number(data.value("energy_max", 10));
    data["energy"] = energy - cost;
    if (wasFull) {
        data["energy_lastupdate"] = now;
    }
    refreshEnergy(world, player, now);
    return true;
}

nlohmann::json& equipped(nlohmann::json& player) {
    return mapMember(player, "user_items_equipped");
}

nlohmann::json& stashed(nlohmann::json& player) {
    return mapMember(player, "user_items_stashed");
}

bool move(nlohmann::json& from, nlohmann::json& to, const std::string& id,
          const std::string& location) {
    auto it = from.find(id);
    if (it == from.end()) {
        return false;
    }
    // Copied before the erase, which invalidates the iterator.
    auto trinkle = *it;
    from.erase(it);
    trinkle["location"] = location;
    to[id] = std::move(trinkle);
    return true;
}

// Meant for the record as it stands after the change: with 3 slots, 3 equipped trinkles fit and 4
// are refused. Slots are checked before the bag, so only the first problem is named.
std::string roomProblem(const nlohmann::json& player) {
    const auto& data = player.at("user_data");
    if (player.value("user_items_equipped", nlohmann::json::object()).size() >
        static_cast<std::size_t>(number(data.value("numslots", 3)))) {
        return "Not enough slots. Choose trinkles to swap out";
    }
    if (player.value("user_items_stashed", nlohmann::json::object()).size() >
        static_cast<std::size_t>(number(data.value("stashsize", 20)))) {
        return "Your Duffle Bag is full";
    }
    return "";
}

double attackOf(const nlohmann::json& trinkles) {
    return sumOf(trinkles, "attack");
}

double defenseOf(const nlohmann::json& trinkles) {
    return sumOf(trinkles, "defense");
}

// Ids are compared as text, so "01" does not find site 1. The result points into the world's rules
// and lasts only while the list of sites is unchanged.
const nlohmann::json* findSite(World& world, const std::string& id) {
    auto& sites = rules(world)["sites"];
    for (const auto& site : sites) {
        if (std::to_string(site.value("id", 0)) == id) {
            return &site;
        }
    }
    return nullptr;
}

const nlohmann::json& siteOf(World& world, const nlohmann::json& player) {
    auto siteId = player.at("user_data").value("siteid", nlohmann::json(1));
    // dump would put quotes around a string, and the id would then match no site.
    std::string id = siteId.is_string() ? siteId.get<std::string>() : siteId.dump();
    if (const auto* site = findSite(world, id)) {
        return *site;
    }
    return rules(world)["sites"].at(0);
}

// Copies named fields into a new record, so a field added to players stays hidden from others
// until it is added here.
nlohmann::json opponentRecord(const nlohmann::json& player) {
    const auto& data = player.at("user_data");
    nlohmann::json record = {
        {"user_data",
         {{"id", data.value("id", 0)},
          {"user_name", data.value("user_name", "")},
          {"level", data.value("level", 1)}}},
        {"user", {{"id", data.value("id", 0)}}},
        {"user_items_equipped", player.value("user_items_equipped", nlohmann::json::object())}};
    // The player is const, where [] on a missing key is undefined; the contains tests must come
    // first.
    if (player.contains("guild") && player["guild"].is_object()) {
        record["guild_shortname"] = player["guild"].value("shortname", "");
    }
    if (data.contains("protect_timeout")) {
        record["user_data"]["protect_timeout"] = data["protect_timeout"];
    }
    if (player.contains("summary")) {
        record["summary"] = player["summary"];
    }
    return record;
}

}  // namespace devserver::moor
