// The arena: opponents, fights against players and against the hostile met while rakkling, and
// settling a won fight.
#include "server/actions.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <string>

namespace devserver {
namespace {

using nlohmann::json;

// A record without "user" throws; a user without an id counts as 0.
int idOf(const json& player) {
    return player.at("user").value("id", 0);
}

// The attacker wins when its attack gets through better than the defender's does.
bool attackerWins(const json& attackerTrinkles, const json& defenderTrinkles) {
    double through = moor::attackOf(attackerTrinkles) - moor::defenseOf(defenderTrinkles);
    double back = moor::attackOf(defenderTrinkles) - moor::defenseOf(attackerTrinkles);
    // A tie goes to the defender. With attack 5 and defense 2 against attack 4 and defense 3, both
    // differences are 2 and the attacker loses.
    return through > back;
}

std::string nameOf(const json& player) {
    return player.at("user").value("user_name", std::string("????"));
}

// One blow: its striker, what it scored, and a kill only when it ended the fight (the fight
// details read a present kill as the end).
json round(const json& striker, const json& target, double points, bool kill, const char* verb) {
    json blow = {{"note", nameOf(striker) + " " + verb + " " + nameOf(target)},
                 {"attacker", idOf(striker)},
                 {"points", points}};
    if (kill) {
        blow["kill"] = 1;
    }
    return blow;
}

// A won fight ends with the attacker's first blow; a lost one with the defender's answer.
json rounds(json& attacker, json& defender, bool won) {
    json first =
        round(attacker, defender, moor::attackOf(moor::equipped(attacker)), won, "strikes");
    if (won) {
        return json::array({first});
    }
    // In a lost fight the first blow carries no kill, so the details read on to this one, which
    // does.
    return json::array({first, round(defender, attacker, moor::attackOf(moor::equipped(defender)),
                                     true, "strikes back at")});
}

// data is const, so reading a missing key with [] would not create it: money, energy and
// experience must be there already. energy_nexttick may be absent and is therefore tested first.
void addStats(json& result, const json& data) {
    result["user_gold"] = data["money"];
    result["user_energy"] = data["energy"];
    result["user_xp"] = data["experience"];
    if (data.contains("energy_nexttick")) {
        result["energy_nexttick"] = data["energy_nexttick"];
    }
}

// A missing key starts from 0, and a negative amount takes away.
void addTo(json& data, const char* key, int amount) {
    data[key] = data.value(key, 0) + amount;
}

json getOpponents(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json opponents = json::array();
    for (const auto& [id, other] : call.world.part("users").items()) {
        // Compares addresses, not ids: the caller's own record in the world is the one left out.
        if (&other != player) {
            opponents.push_back(moor::opponentRecord(other));
        }
    }
    return ok({{"opponents", opponents}});
}

json getOpponent(Call& call) {
    if (moor::caller(call) == nullptr) {
        return moor::notSignedIn();
    }
    json* other = players::find(call.world, call.param("opponentid"));
    if (other == nullptr) {
        return refusal("No such player");
    }
    return ok(moor::opponentRecord(*other));
}

json fight(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json* defender = players::find(call.world, call.param("id"));
    if (defender == nullptr) {
        return refusal("No such player");
    }
    if (defender == player) {
        return refusal("You can't fight yourself");
    }
    double cost = call.world.part("moor").value("fight_energy", 1);
    // The last of the checks, so that a fight refused for another reason costs no energy.
    if (!moor::spendEnergy(call.world, *player, cost, call.now)) {
        return refusal("you don't have enough energy");
    }
    json& mine = moor::equipped(*player);
    json& theirs = moor::equipped(*defender);
    bool won = attackerWins(mine, theirs);
    auto& data = (*player)["user_data"];
    // A win pays out gold and experience at once, but the trinkles wait: pending_fight names the
    // opponent for fightResolve. A later win before settling replaces it, so one fight at most is
    // open for each player.
    if (won) {
        // A tenth of the defender's money, rounded down and capped at 100: 250 gives 25, 7 gives 0
        // and 5000 gives 100. The same amount leaves the defender and reaches the attacker.
        int loot = std::min(100, (*defender)["user_data"].value("money", 0) / 10);
        addTo((*defender)["user_data"], "money", -loot);
        addTo(data, "money", loot);
        addTo(data, "experience", 5);
        (*player)["pending_fight"] = {{"opponent", idOf(*defender)}};
    } else {
        addTo(data, "experience", 1);
    }
    json record = {{"created", call.now},
                   {"attacker_id", idOf(*player)},
                   {"defender_id", idOf(*defender)},
                   {"winner_id", won ? idOf(*player) : idOf(*defender)},
                   {"note",
                    {{"end_result", won ? "Victory" : "Defeat"},
                     {"rounds", rounds(*player, *defender, won)}}}};
    // [] makes an empty entry when there is no list yet, and the test below turns it into an
    // array. New fights go at the end, an order fightHistory relies on.
    auto& fights = call.world.part("fights")["list"];
    if (!fights.is_array()) {
        fights = json::array();
    }
    fights.push_back(record);
    json result = {{"outcome", won ? "win" : "loss"}, {"fight_history", record}};
    addStats(result, data);
    if (won) {
        // A win also sends the player's equipped trinkles, beside the stats that go out either
        // way.
        result["usertrinkles"] = mine;
    }
    call.world.touch();
    return ok(result);
}

// Moves the taken trinkle to the winner (its duffle bag when the slots are full), and the
// trinkle given up in its place to the loser.
std::string takeTrinkle(json& winner, json& loserTrinkles, const std::string& takenId,
                        const std::string& givenId, json* loser) {
    json& slots = moor::equipped(winner);
    // Giving up comes before taking, so that the freed slot counts below. With 3 slots all filled,
    // giving one leaves 2 and the taken trinkle is equipped; giving none sends it to the stash.
    if (!givenId.empty()) {
        // Without a losing player the trinkle given up moves into this throwaway map and is gone
        // when the block ends.
        json sink = json::object();
        if (!moor::move(slots, loser != nullptr ? moor::equipped(*loser) : sink, givenId,
                        "equipped")) {
            return "You don't have that trinkle";
        }
    }
    // An empty id or "0" takes nothing; a trinkle given up above has still changed hands.
    if (takenId.empty() || takenId == "0") {
        return "";
    }
    bool full = slots.size() >= static_cast<std::size_t>(winner["user_data"].value("numslots", 3));
    if (!moor::move(loserTrinkles, full ? moor::stashed(winner) : slots, takenId,
                    full ? "stash" : "equipped")) {
        return "That trinkle is not there to take";
    }
    // The taken trinkle sits in one of the two maps, depending on full, and has to name its new
    // owner there.
    for (json* map : {&slots, &moor::stashed(winner)}) {
        if (map->contains(takenId)) {
            (*map)[takenId]["ownerid"] = idOf(winner);
        }
    }
    // The room check looks at the winner after the moves. It can fail with the trinkles already
    // moved, which is why callers pass copies and drop them when a problem comes back.
    return moor::roomProblem(winner);
}

json fightResolve(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    if (!player->contains("pending_fight")) {
        return refusal("There is no fight to settle");
    }
    json* loser =
        players::find(call.world, std::to_string((*player)["pending_fight"].value("opponent", 0)));
    if (loser == nullptr) {
        // Clears the fight that can no longer be settled, so the player is not left with it open.
        player->erase("pending_fight");
        call.world.touch();
        return refusal("That player is gone");
    }
    // Both sides are changed as copies and written back together once no problem is reported. A
    // refusal therefore leaves the world untouched and pending_fight in place, and the player can
    // choose again.
    json winner = *player;
    json beaten = *loser;
    auto taken = call.param("targettrinkles");
    std::string problem;
    // Trashing destroys the loser's trinkle and gives the winner nothing, so neither the slots nor
    // usertrinkles matter. An id the loser does not have equipped erases nothing and still settles
    // the fight.
    if (call.param("trash") == "1") {
        moor::equipped(beaten).erase(taken);
    } else {
        problem =
            takeTrinkle(winner, moor::equipped(beaten), taken, call.param("usertrinkles"), &beaten);
    }
    if (!problem.empty()) {
        return refusal(problem);
    }
    // Erased from the copy that is about to replace the player, so one win cannot be settled
    // twice.
    winner.erase("pending_fight");
    *player = std::move(winner);
    *loser = std::move(beaten);
    call.world.touch();
    return ok(players::fullUserResult(call.world, *player));
}

json hostileFight(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    auto encounter = player->find("encounter");
    // An encounter already won waits for hostileResolve and cannot be fought again for more gold
    // and experience.
    if (encounter == player->end() || encounter->value("won", false)) {
        return refusal("There is nothing to fight here");
    }
    double cost = call.world.part("moor").value("fight_energy", 1);
    if (!moor::spendEnergy(call.world, *player, cost, call.now)) {
        return refusal("you don't have enough energy");
    }
    const auto& hostile = call.world.part("moor")["hostiles"].at(encounter->value("hostile", ""));
    json& mine = moor::equipped(*player);
    bool won = attackerWins(mine, (*encounter)["trinkles"]);
    auto& data = (*player)["user_data"];
    // A win pays the hostile's own gold and xp and keeps the encounter, marked won, because
    // hostileResolve takes the trinkles from it. A loss gives 1 experience and ends the encounter.
    if (won) {
        addTo(data, "money", hostile.value("gold", 0));
        addTo(data, "experience", hostile.value("xp", 0));
        (*encounter)["won"] = true;
    } else {
        addTo(data, "experience", 1);
        // This invalidates the encounter iterator, so nothing after it may use encounter.
        player->erase("encounter");
    }
    json result = {{"outcome", won ? "win" : "loss"}};
    addStats(result, data);
    if (won) {
        result["usertrinkles"] = mine;
    }
    call.world.touch();
    return ok(result);
}

json hostileResolve(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    auto encounter = player->find("encounter");
    if (encounter == player->end() || !encounter->value("won", false)) {
        return refusal("There is no fight to settle");
    }
    json winner = *player;
    // A copy, since the hostile is no player to write back to: whatever is not taken disappears
    // with the encounter. Passing null as the loser below likewise discards the trinkle given up.
    json trinkles = (*encounter)["trinkles"];
    auto problem = takeTrinkle(winner, trinkles, call.param("hostiletrinkles"),
                               call.param("usertrinkles"), nullptr);
    if (!problem.empty()) {
        return refusal(problem);
    }
    // As in fightResolve, the copy replaces the player after the checks, so a refusal keeps the
    // won encounter open.
    winner.erase("encounter");
    *player = std::move(winner);
    call.world.touch();
    return ok(players::fullUserResult(call.world, *player));
}

json fightHistory(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    int me = idOf(*player);
    json fights = json::array();
    json opponents = json::object();
    const auto& list = call.world.part("fights").value("list", json::array());
    // Walks backwards over a list that fight appends to, so the newest fight comes first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        int attacker = it->value("attacker_id", 0);
        int defender = it->value("defender_id", 0);
        if (attacker != me && defender != me) {
            continue;
        }
        fights.push_back(*it);
        // The other side of the fight: the defender when the caller attacked, else the attacker.
        auto other = std::to_string(attacker == me ? defender : attacker);
        // A player who is gone gets no opponent record, though the fight stays in the list.
        // Repeated fights with one player share a single entry.
        if (json* found = players::find(call.world, other)) {
            opponents[other] = moor::opponentRecord(*found);
        }
    }
    return ok({{"opponents", opponents}, {"fights", fights}});
}

}  // namespace

// Fighting and settling are separate requests. fight and hostile_fight leave a win on the player's
// record, as pending_fight or a won encounter, and fight_resolve and hostile_resolve refuse when
// they do not find it there.
void addFightActions(ActionTable& table) {
    table["api/get_opponents"] = getOpponents;
    table["api/get_opponent"] = getOpponent;
    table["api/fight"] = fight;
    table["api/fight_resolve"] = fightResolve;
    table["api/hostile_fight"] = hostileFight;
    table["api/hostile_resolve"] = hostileResolve;
    table["api/fight_history"] = fightHistory;
}

}  // namespace devserver
