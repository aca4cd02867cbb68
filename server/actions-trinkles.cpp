// The player's own trinkles: drop, swaps, keeping finds, the workbench, the trophy case and the
// store.
#include "server/achievements.hpp"
#include "server/actions.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <functional>
#include <string>

namespace devserver {
namespace {

using moor::changing;

using nlohmann::json;

// The fallback is static because the function returns a reference, which must outlive the call.
const json& contentTypes(World& world) {
    static const json none = json::array();
    const auto& content = world.part("content");
    return content.contains("trinkle_types") ? content["trinkle_types"] : none;
}

// Like the other handlers wrapped by changing, this edits the player's JSON in place and answers
// with a text: empty when the action is done, otherwise the reason it was refused.
std::string drop(Call& call, json& player) {
    auto ids = moor::idList(call.param("usertrinkles"));
    if (ids.empty()) {
        return "Choose the trinkles to drop";
    }
    for (const auto& id : ids) {
        // The && tries the stash only when nothing was erased from the equipped trinkles. An id
        // that comes twice in the list is refused the second time, since its trinkle is gone by
        // then.
        if (moor::equipped(player).erase(id) == 0 && moor::stashed(player).erase(id) == 0) {
            return "You don't have that trinkle";
        }
    }
    return "";
}

// Trinkles leave the slots before others enter them, and roomProblem is asked only once, about the
// final state. An exchange is therefore judged by its result and not by the halfway point.
std::string swapStash(Call& call, json& player) {
    json& slots = moor::equipped(player);
    json& bag = moor::stashed(player);
    for (const auto& id : moor::idList(call.param("usertrinkles"))) {
        if (!moor::move(slots, bag, id, "stash")) {
            return "You don't have that trinkle";
        }
    }
    for (const auto& id : moor::idList(call.param("stashtrinkles"))) {
        if (!moor::move(bag, slots, id, "equipped")) {
            return "You don't have that trinkle";
        }
    }
    return moor::roomProblem(player);
}

// Kept finds take the slots the given-up trinkles leave, which go to the duffle bag; the finds
// not kept go back to the mud.
std::string swapRakkled(Call& call, json& player) {
    // This is a copy, so the moves below take finds out of the copy and not out of the player's
    // record. Erasing the whole "rakkled" member at the end is what clears the record, and the
    // finds still in the copy vanish with it.
    json finds = player.value("rakkled", json::object());
    json& slots = moor::equipped(player);
    json& bag = moor::stashed(player);
    for (const auto& id : moor::idList(call.param("usertrinkles"))) {
        if (!moor::move(slots, bag, id, "stash")) {
            return "You don't have that trinkle";
        }
    }
    for (const auto& id : moor::idList(call.param("rakkletrinkles"))) {
        if (!moor::move(finds, slots, id, "equipped")) {
            return "That find is gone. Rakkle again";
        }
    }
    player.erase("rakkled");
    return moor::roomProblem(player);
}

// Takes one trinkle of the type, equipped or stashed, into the parts; false when there is none.
bool takePart(json& player, const std::string& typeId, json& parts) {
    // Equipped trinkles are searched first, so a part in use is taken even when the stash holds
    // another of its type.
    for (json* map : {&moor::equipped(player), &moor::stashed(player)}) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (std::to_string((*it).value("trinkletypeid", 0)) == typeId) {
                // The copy has to come before the erase, which ends the life of the element and of
                // the iterator. Returning at once keeps the loop from stepping on from it.
                parts[it.key()] = *it;
                map->erase(it);
                return true;
            }
        }
    }
    return false;
}

// One trinkle of each component type of the set, equipped or stashed, becomes the set. Its
// parts were researched, so the set is too, ready for the trophy case.
std::string workbenchCombine(Call& call, json& player) {
    const json* set = nullptr;
    const auto& sets = call.world.part("content")["trinkle_sets"];
    for (const auto& candidate : sets) {
        if (std::to_string(candidate.value("id", 0)) == call.param("trinkleset")) {
            set = &candidate;
        }
    }
    if (set == nullptr) {
        return "No such trinkle set";
    }
    json parts = json::object();
    // A part leaves the player as soon as it is taken, so one trinkle cannot stand for two
    // components. The parts collect under their own trinkle ids and are summed into attack and
    // defense once all are found.
    for (const auto& typeId : moor::idList(set->value("components", ""))) {
        if (!takePart(player, typeId, parts)) {
            return "You don't have every part of that set";
        }
    }
    // Maps the set's id, as text, to the trinkle type that the finished set gets; a set that is
    // not listed gets type 0.
    const json& setTypes = call.world.part("moor").value("set_types", json::object());
    json made = {{"trinkletypeid", setTypes.value(call.param("trinkleset"), 0)},
                 {"name", set->value("name", "")},
                 {"type", "Set"},
                 {"attack", moor::attackOf(parts)},
                 {"defense", moor::defenseOf(parts)},
                 {"rarity", 5},
                 {"quality", 5},
                 {"research", moor::kFullyResearched}};
    json trinkle = moor::newTrinkle(call.world, made, player["user"].value("id", 0), "stash");
    // This member marks the trinkle as a set: countTrophy looks for it when it raises num_sets.
    trinkle["trinklesetid"] = set->value("id", 0);
    moor::stashed(player)[std::to_string(trinkle.value("id", 0))] = trinkle;
    achievements::awardPlayer(player, achievements::kSetAssembled);
    return moor::roomProblem(player);
}

// Gives a pointer into the player's record, so writing through it changes the trinkle itself. It
// is good only until that trinkle is erased; anything needed afterwards must be copied first, as
// trophyPut does.
json* ownTrinkle(json& player, const std::string& id) {
    for (json* map : {&moor::equipped(player), &moor::stashed(player)}) {
        if (auto it = map->find(id); it != map->end()) {
            return &*it;
        }
    }
    return nullptr;
}

// Erasing a key that is not there does nothing, so both maps are tried without asking which one
// holds the trinkle.
void eraseOwn(json& player, const std::string& id) {
    moor::equipped(player).erase(id);
    moor::stashed(player).erase(id);
}

// Compared with >=, so trinkles already above this level are refused too. The refusal text in
// applyKit spells out the 5 itself and has to change along with this.
constexpr int kTopRepairQuality = 5;

// A research kit adds its share of research; a repair kit raises the quality one level, up to
// the top a kit reaches, and gives the trinkle the life of its new quality.
std::string applyKit(Call& call, bool research, json& target) {
    if (research) {
        if (target.value("research", 0) >= 100) {
            return "That trinkle is fully researched";
        }
        int per = call.world.part("moor").value("research_per_kit", 50);
        // The sum is capped at 100: with the default 50 per kit, a trinkle at 70 goes to 100 and
        // not to 120.
        target["research"] = std::min(100, target.value("research", 0) + per);
        return "";
    }
    int quality = target.value("quality", 1);
    if (quality >= kTopRepairQuality) {
        return "Trinkle cannot be upgraded past quality level 5 via Repair Kits.  To get higher "
               "quality trinkle you've got to rakkle or steal it!";
    }
    int perQuality = call.world.part("content").value("life_per_quality", 10);
    target["quality"] = quality + 1;
    // Life is set, not added to, so earlier wear is forgotten. With the default of 10 per level, a
    // repair from quality 3 to 4 leaves a life of 40, whatever it was before.
    target["life"] = (quality + 1) * perQuality;
    return "";
}

std::string useKit(Call& call, json& player, bool research) {
    // ownTrinkle would find the kit as readily as any other trinkle, so without this test a kit
    // could be spent on itself.
    if (call.param("target_id") == call.param("id")) {
        return "Choose a trinkle for that kit";
    }
    json* target = ownTrinkle(player, call.param("target_id"));
    if (target == nullptr) {
        return "Choose a trinkle for that kit";
    }
    return applyKit(call, research, *target);
}

// Energy tonics fill the energy; research and repair kits work on a trinkle.
std::string workbenchInvoke(Call& call, json& player) {
    const auto& kits = call.world.part("moor").value("kits", json::object());
    json* item = ownTrinkle(player, call.param("id"));
    if (item == nullptr) {
        return "You don't have that item";
    }
    // The defaults differ on purpose: an item without a type reads as 0 and a kit that is not
    // configured as -1, so two missing values never match.
    auto typeId = item->value("trinkletypeid", 0);
    auto& data = player["user_data"];
    if (typeId == kits.value("energy", -1)) {
        data["energy"] = data.value("energy_max", 10);
        moor::refreshEnergy(call.world, player, call.now);
    } else if (typeId == kits.value("research", -1) || typeId == kits.value("repair", -1)) {
        // Returning here skips the erase at the end, so a kit that was refused is not used up.
        if (auto problem = useKit(call, player, typeId == kits.value("research", -1));
            !problem.empty()) {
            return problem;
        }
    } else {
        return "That can't be used";
    }
    eraseOwn(player, call.param("id"));
    return "";
}

// The case's counts, and the average quality of the trophy's rarity with it.
void countTrophy(json& player, const json& trinkle) {
    auto& summary = player["summary"];
    summary["num_total"] = summary.value("num_total", 0) + 1;
    auto rarity = std::to_string(trinkle.value("rarity", 1));
    // The count before this trophy is needed twice: to turn the old average back into a sum, and
    // for the new divisor. With 2 trophies averaging 4.0, one of quality 1 gives (4.0 * 2 + 1) / 3
    // = 3.0.
    const int before = summary["num_rarity"].value(rarity, 0);
    summary["num_rarity"][rarity] = before + 1;
    const double sum =
        summary["ave_quality"].value(rarity, 0.0) * before + trinkle.value("quality", 1.0);
    summary["ave_quality"][rarity] = sum / (before + 1);
    if (trinkle.contains("trinklesetid")) {
        summary["num_sets"] = summary.value("num_sets", 0) + 1;
    }
}

std::string trophyPut(Call& call, json& player) {
    auto id = call.param("usertrinkles");
    json* trinkle = ownTrinkle(player, id);
    if (trinkle == nullptr) {
        return "You don't have that trinkle";
    }
    if (trinkle->value("research", 0) < moor::kFullyResearched) {
        return "Item must be fully researched in order to add to your trophy case";
    }
    // A full copy, because eraseOwn below destroys the trinkle that the pointer refers to.
    json trophy = *trinkle;
    trophy["location"] = "trophy";
    // Counted before the trophy goes in, so the first one gets position 1 and one added to a case
    // of four gets 5.
    trophy["position"] = player.value("trophy_case", json::object()).size() + 1;
    eraseOwn(player, id);
    countTrophy(player, trophy);
    player["trophy_case"][id] = std::move(trophy);
    return "";
}

// The refusal text in featuredAdd repeats this number and must be kept in step with it.
constexpr std::size_t kFeaturedMost = 3;

std::string featuredAdd(Call& call, json& player) {
    auto id = call.param("usertrinkles");
    if (!player.value("trophy_case", json::object()).contains(id)) {
        return "That trinkle is not in your trophy case";
    }
    // The [] creates the member as null when it is missing, which the next test turns into an
    // empty list.
    auto& featured = player["user_data"]["featured_trophy_ids"];
    if (!featured.is_array()) {
        featured = json::array();
    }
    // Tested before the limit, so featuring a trophy again succeeds without a second entry even
    // when the list is full.
    if (std::find(featured.begin(), featured.end(), id) != featured.end()) {
        return "";
    }
    if (featured.size() >= kFeaturedMost) {
        return "You can feature 3 trophies at most";
    }
    featured.push_back(id);
    return "";
}

std::string featuredRemove(Call& call, json& player) {
    auto& featured = player["user_data"]["featured_trophy_ids"];
    auto id = call.param("usertrinkles");
    // The array test comes first so that a missing list is refused without being searched. Past
    // this point the id is known to be present, which the erase below relies on, as erasing at
    // end() is not allowed.
    if (!featured.is_array() || std::find(featured.begin(), featured.end(), id) == featured.end()) {
        return "That trophy is not featured";
    }
    featured.erase(std::find(featured.begin(), featured.end(), id));
    return "";
}

// The first offer with the id wins. The pointer leads into the world's content, so it holds only
// while that list is unchanged.
const json* findBuyable(World& world, const std::string& id) {
    const auto& offers = world.part("content")["buyables"];
    for (const auto& offer : offers) {
        if (std::to_string(offer.value("id", 0)) == id) {
            return &offer;
        }
    }
    return nullptr;
}

std::string buy(Call& call, json& player) {
    const json* offer = findBuyable(call.world, call.param("id"));
    if (offer == nullptr) {
        return "That offer is gone";
    }
    auto& data = player["user_data"];
    int gold = offer->value("cost", 0);
    int premium = offer->value("cost_premium", 0);
    // Both prices must be covered before either is taken. An offer at 100 money and 2 premium is
    // refused to a player with 150 and 1, and neither balance changes. A price the offer leaves
    // out counts as 0.
    if (data.value("money", 0) < gold || data.value("money_premium", 0) < premium) {
        return "You can't afford that";
    }
    data["money"] = data.value("money", 0) - gold;
    data["money_premium"] = data.value("money_premium", 0) - premium;
    // The offer itself describes the trinkle unless a trinkle type has the same id, in which case
    // that type replaces it entirely. The price was read from the offer beforehand, so this does
    // not affect it.
    json from = *offer;
    for (const auto& type : contentTypes(call.world)) {
        if (type.value("id", 0) == offer->value("id", -1)) {
            from = type;
        }
    }
    json trinkle = moor::newTrinkle(call.world, from, player["user"].value("id", 0), "stash");
    moor::stashed(player)[std::to_string(trinkle.value("id", 0))] = trinkle;
    achievements::awardPlayer(player, achievements::kStorePurchase);
    // Asked after the purchase is in the stash, so the answer takes the new trinkle into account.
    return moor::roomProblem(player);
}

// Registered without changing, as it alters nothing; it therefore has to check the caller itself
// and build the whole reply rather than return a problem text.
json getBuyables(Call& call) {
    if (moor::caller(call) == nullptr) {
        return moor::notSignedIn();
    }
    return ok({{"buyables", call.world.part("content").value("buyables", json::array())}});
}

}  // namespace

void addTrinkleActions(ActionTable& table) {
    table["api/drop"] = changing(drop);
    table["api/swap_stash"] = changing(swapStash);
    table["api/swap_rakkled"] = changing(swapRakkled);
    table["api/workbench_combine"] = changing(workbenchCombine);
    table["api/workbench_invoke"] = changing(workbenchInvoke);
    table["api/trophy_put"] = changing(trophyPut);
    table["api/featured_trophy_add"] = changing(featuredAdd);
    table["api/featured_trophy_remove"] = changing(featuredRemove);
    table["api/buy"] = changing(buy);
    table["api/get_buyables"] = getBuyables;
}

}  // namespace devserver
