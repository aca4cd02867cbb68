// Rakkling, the site list and travel.
#include "server/achievements.hpp"
#include "server/actions.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <string>

namespace devserver {
namespace {

using nlohmann::json;

// Handlers for rakkling, listing the sites and flying between them, working on the caller's record
// and the world's "moor" and "content" parts. A rakkle spends energy, raises the player's rakkle
// counter, adds gold and experience, and then either meets a hostile or finds trinkles. The
// counter and the site's data decide that choice, and also which hostile, trinkle types and
// qualities come up, so no random draw is made here.
int counterOf(const json& player) {
    const auto& value = player.at("user_data").value("rakkle", json(0));
    return value.is_number_integer() ? value.get<int>() : 0;
}

// Collects each type id once. Trinkles under player["rakkled"] are not read, so finds waiting
// there do not count as owned.
json typeIdsOwned(json& player) {
    json ids = json::array();
    for (json* map : {&moor::equipped(player), &moor::stashed(player), &player["trophy_case"]}) {
        // The lookup above adds a null "trophy_case" to a player who has none, and a null holds
        // nothing to read.
        if (!map->is_object()) {
            continue;
        }
        for (const auto& trinkle : *map) {
            auto id = trinkle.value("trinkletypeid", json());
            if (!id.is_null() && std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

// The result points into the content part and is no copy, so use it before that list changes;
// nullptr means an unknown type.
const json* trinkleType(World& world, const json& id) {
    for (const auto& type : world.part("content")["trinkle_types"]) {
        if (type.value("id", json()) == id) {
            return &type;
        }
    }
    return nullptr;
}

// Every rakkle wears the equipped trinkles; one worn out goes to the duffle bag.
json wearEquipped(json& player) {
    // The ids are gathered first and moved afterwards, because taking entries out of slots inside
    // the loop would upset the iteration. A missing life counts as 1: a trinkle at 2 stays with 1,
    // one at 1 reaches 0 and is moved.
    json worn = json::array();
    json& slots = moor::equipped(player);
    for (auto& [id, trinkle] : slots.items()) {
        trinkle["life"] = trinkle.value("life", 1) - 1;
        if (trinkle["life"] <= 0) {
            worn.push_back(id);
        }
    }
    for (const auto& id : worn) {
        moor::move(slots, moor::stashed(player), id.get<std::string>(), "stash");
    }
    return worn;
}

// The equipped trinkles are sent but lose no life here; only findTrinkles calls wearEquipped.
json meetHostile(Call& call, json& player, const json& site, int counter) {
    const auto& names = site.value("hostiles", json::array());
    const auto& hostiles = call.world.part("moor")["hostiles"];
    // The counter walks through the site's hostiles in order: with 4 names, counter 6 gives 6 % 4
    // = 2, the third name.
    auto name = names.at(static_cast<std::size_t>(counter) % names.size()).get<std::string>();
    const auto& hostile = hostiles.at(name);
    json trinkles = json::object();
    for (const auto& from : hostile.value("trinkles", json::array())) {
        json trinkle = moor::newTrinkle(call.world, from, 0, "equipped");
        auto id = std::to_string(trinkle.value("id", 0));
        trinkles[id] = std::move(trinkle);
    }
    // Replaces any earlier encounter in the record; the reply carries the same trinkles under the
    // same ids.
    player["encounter"] = {{"hostile", name}, {"trinkles", trinkles}};
    return {
        {"hostile", {{"name", hostile.value("name", "")}, {"quote", hostile.value("quote", "")}}},
        {"hostiletrinkles", trinkles},
        {"user_trinkles", {{"user_items_equipped", moor::equipped(player)}}}};
}

json findTrinkles(Call& call, json& player, const json& site, int counter) {
    const auto& finds = site.value("finds", json::array());
    json rakkled = json::array();
    json kept = json::object();
    // Takes up to two neighbours from the list, wrapping at its end: with 3 types, counter 4 gives
    // indexes 1 and 2. A single type is found twice, and an empty list ends the loop before the
    // modulo.
    for (std::size_t i = 0; i < 2 && !finds.empty(); ++i) {
        const auto& typeId = finds.at((static_cast<std::size_t>(counter) + i) % finds.size());
        json from = {{"trinkletypeid", typeId}};
        if (const json* type = trinkleType(call.world, typeId)) {
            from = *type;
            from["trinkletypeid"] = typeId;
            // Quality cycles from 1 to 5 and life is ten times that: counter 4 gives quality 5 and
            // life 50, then quality 1 and life 10.
            from["quality"] = 1 + (counter + static_cast<int>(i)) % 5;
            from["life"] = 10 * from.value("quality", 1);
        }
        json trinkle = moor::newTrinkle(call.world, from, player["user"].value("id", 0), "rakkled");
        kept[std::to_string(trinkle.value("id", 0))] = trinkle;
        rakkled.push_back(std::move(trinkle));
    }
    // Overwrites the finds of the previous rakkle, so any still kept there are dropped.
    player["rakkled"] = kept;
    return {{"rakkled", rakkled},
            {"has_trinkletypeids", typeIdsOwned(player)},
            {"excludeids", wearEquipped(player)}};
}

json rakkle(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    const json& site = moor::siteOf(call.world, *player);
    // Energy comes first, so a refusal here leaves the counter, gold and experience as they were.
    if (!moor::spendEnergy(call.world, *player, site.value("energy", 1), call.now)) {
        return refusal("you don't have enough energy");
    }
    auto& data = (*player)["user_data"];
    int counter = counterOf(*player) + 1;
    data["rakkle"] = counter;
    achievements::awardPlayer(*player, achievements::kFirstRakkle);
    data["money"] = data.value("money", 0) + site.value("gold", 0);
    data["experience"] = data.value("experience", 0) + site.value("xp", 1);
    int every = site.value("hostile_every", 0);
    // A hostile_every of 0 turns hostiles off, and testing it first keeps the modulo from dividing
    // by zero. With 5, rakkles 5, 10 and 15 meet one.
    json result = every > 0 && counter % every == 0 ? meetHostile(call, *player, site, counter)
                                                    : findTrinkles(call, *player, site, counter);
    // These are the totals after the rakkle, not the amounts gained.
    result["user_gold"] = data["money"];
    result["user_energy"] = data["energy"];
    result["user_xp"] = data["experience"];
    for (const char* key : {"energy_lastupdate", "energy_nexttick"}) {
        if (data.contains(key)) {
            result[key] = data[key];
        }
    }
    call.world.touch();
    return ok(result);
}

json rakkleSites(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    int level = (*player)["user_data"].value("level", 1);
    json sites = json::array();
    json unlocked = json::object();
    json types = json::object();
    for (const auto& site : call.world.part("moor").value("sites", json::array())) {
        sites.push_back({{"id", site["id"]},
                         {"name", site["name"]},
                         {"description", site["description"]},
                         {"level", site["level"]}});
        // Sites above the player's level are still listed; they are just left out of this object,
        // whose keys serve as a set.
        if (site.value("level", 1) <= level) {
            unlocked[std::to_string(site.value("id", 0))] = 1;
        }
        for (const auto& typeId : site.value("finds", json::array())) {
            if (const json* type = trinkleType(call.world, typeId)) {
                // The key is the id's JSON text, so a type found at several sites is stored once.
                types[typeId.dump()] = *type;
            }
        }
    }
    return ok({{"sites", sites}, {"unlocked", unlocked}, {"trinkletypehash", types}});
}

json rakkleFly(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    const json* site = moor::findSite(call.world, call.param("siteid"));
    if (site == nullptr) {
        return refusal("No such site");
    }
    auto& data = (*player)["user_data"];
    if (data.value("level", 1) < site->value("level", 1)) {
        return refusal("You need to be level " + std::to_string(site->value("level", 1)) +
                       " to travel there");
    }
    int cost = site->value("fly_cost", 0);
    // Having exactly the cost is enough: 50 gold and a cost of 50 leave 0. Both checks come before
    // the first write, so a refusal changes nothing.
    if (data.value("money", 0) < cost) {
        return refusal("You don't have enough gold to travel there");
    }
    data["money"] = data.value("money", 0) - cost;
    data["siteid"] = site->value("id", 1);
    call.world.touch();
    return ok(players::fullUserResult(call.world, *player));
}

}  // namespace

void addRakkleActions(ActionTable& table) {
    table["api/rakkle"] = rakkle;
    table["api/rakkle_sites"] = rakkleSites;
    table["api/rakkle_fly"] = rakkleFly;
}

}  // namespace devserver
