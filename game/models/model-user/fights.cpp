/*
 * Carries a fight from finding an opponent to settling its spoils, each step a server request
 * through runAction whose reply updates the player's record and then usually opens a page. The
 * opponent list feeds the arena; one fetched opponent opens "opponent_detail" for scouting, and a
 * fight opens that page again in its "fight_result" mode. Resolving reads the trinkles chosen on
 * the page, replaces the player's record and goes home. The handlers share the global record and
 * the page registry, so they write the record before they change page. The attack and defense sums
 * come from the local record alone, with no request.
 */
#include "models/model-user/fights.hpp"

#include "model-user.hpp"
#include "models/model-user/actions.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/opponent.hpp"
#include "runtime/registry.hpp"

#include <chrono>
#include <random>
#include <string>

namespace {

using nlohmann::json;

// The generator is seeded from the clock once, on the first call, and kept for later draws. The
// distribution includes both ends, hence size() - 1: with 16 quips it draws an index from 0 to 15.
std::string quip() {
    static std::mt19937 generator{static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count())};
    std::uniform_int_distribution<std::size_t> draw(0, user::kResolveQuips.size() - 1);
    return std::string(user::kResolveQuips[draw(generator)]);
}

// A page's choice of a trinkle: 0 stands for none.
bool chosen(const json& selection) {
    // A set value of 0 gives false and 7 gives true. The fallback of -1 is not 0, so a set value
    // that does not read as a number still counts as a choice.
    return isSet(selection) && num(selection, -1) != 0;
}

// The page params of the outcome; the fight travels in them as sent, for the details dialog.
json fightResultParams(json base, const json& data, const records::FightResult& result) {
    base["mode"] = "fight_result";
    base["fight_outcome"] = result.outcome;
    // The key is left out, not set to null, when the reply has no history.
    if (data.contains("fight_history")) {
        base["fight_history"] = data["fight_history"];
    }
    return base;
}

}  // namespace

namespace user {

// Shown to the player word for word. The size is fixed: an entry removed without lowering 16 would
// leave an empty text at the end that quip() could draw.
const std::array<std::string_view, 16> kResolveQuips = {
    "Great.",
    "I hope you feel good about yourself.",
    "I can't beleive you just did that.",
    "But why?",
    "Get some.",
    "Poor guy.",
    "Some days you're the statue and some days you're the bird.",
    "Luck is the residue of design.",
    "He deserved it.",
    "So there.",
    "That fealt good.",
    "Let's do it again.",
    "Who's next?",
    "Didn't even see it coming",
    "That was easy.",
    "Survival of the fittest."};

void getOpponents() {
    runAction("api/get_opponents", json::object(),
              whileOnPage({.onSuccess =
                               [](const json& reply) {
                                   // Raises before anything is stored, so a reply without the list
                                   // leaves the record's earlier opponents in place and runAction
                                   // takes the failure path.
                                   const json& opponents =
                                       requireList(reply, "opponents", "getOpponents");
                                   requireRecord("getOpponents")["opponents"] = opponents;
                                   // whileOnPage binds the reply to whichever page was on show
                                   // when the request went out, which need not be the arena. The
                                   // list is kept either way, but only the arena is reopened to
                                   // show it.
                                   if (globalRegistry.current_page_name == "arena") {
                                       globalRegistry.tempData.push_back("opponents");
                                       openPage("arena", {{"api_call", true}});
                                   }
                               },
                           .onFailure = resetThenShowError}));
}

void getOpponent(const json& playerId, bool keep) {
    runAction(
        "api/get_opponent", {{"opponentid", idParam(playerId)}},
        {.onSuccess =
             [keep](const json& reply) {
                 const json& opponent = field(reply, "data");
                 const records::Read<records::OpponentRecord> read =
                     records::readOpponent(opponent);
                 if (!read) {
                     throw BadReply("getOpponent: " + read.reason());
                 }
                 // fight() later takes the id to attack from this same record, so an opponent
                 // without one is turned down before a page can offer it.
                 if (!read->user_data.id) {
                     throw BadReply("getOpponent: the reply's player has no id");
                 }
                 PageParams params = globalRegistry.current_page_params;
                 // Keeping the page needs a params record to write into; without one, the opponent
                 // opens as a fresh scouting page even when keep is true.
                 if (!keep || !params || !params->is_object()) {
                     openPage("opponent_detail", {{"mode", "scouting"}, {"opponent", opponent}});
                     return;
                 }
                 // The page's own record, as the back stack holds it: its mode stays.
                 (*params)["opponent"] = opponent;
                 GamePages::ChangePage("opponent_detail", params);
             },
         .onFailure = resetThenShowError});
}

// The opponent is captured by value because the reply arrives after this call has returned, and
// the result page needs it again. A record that cannot be read, or has no id, makes the id
// parameter null.
void fight(const json& opponent) {
    const records::Read<records::OpponentRecord> attacked = records::readOpponent(opponent);
    const json id = attacked && attacked->user_data.id ? json(*attacked->user_data.id) : json();
    json params = {{"id", idParam(id)}};
    runAction("api/fight", params, {.onSuccess = [opponent](const json& reply) {
                  const json& data = field(reply, "data");
                  const records::Read<records::FightResult> result = records::readFightResult(data);
                  if (!result) {
                      return;
                  }
                  json& player = stats("fight");
                  takeSentStats(player, data);
                  json base = {{"opponent", opponent}};
                  if (result->outcome == "loss") {
                      // After a loss, a countdown the reply lacks keeps its old value; after any
                      // other outcome it is erased. With 40 stored and nothing sent, a loss leaves
                      // 40, while a win removes the key and so stops the countdown.
                      takeIfSent(player, "energy_nexttick", field(data, "energy_nexttick"));
                      openPage("opponent_detail", fightResultParams(base, data, *result));
                      return;
                  }
                  takeNumberOrDrop(player, "energy_nexttick", field(data, "energy_nexttick"));
                  // Replaces the whole set of items, which getFightStats() sums from, and leaves
                  // it alone when the reply sends none.
                  takeIfSent(info, "items_equipped", field(data, "usertrinkles"));
                  openPage("opponent_detail", fightResultParams(base, data, *result));
              }});
}

void fightHostile() {
    runAction("api/hostile_fight", json::object(),
              {.onSuccess =
                   [](const json& reply) {
                       const json& data = field(reply, "data");
                       json& player = stats("fightHostile");
                       takeSentStats(player, data);
                       // Unlike in fight(), a countdown the reply lacks keeps its old value
                       // whatever the outcome.
                       takeIfSent(player, "energy_nexttick", field(data, "energy_nexttick"));
                       const records::Read<records::FightResult> result =
                           records::readFightResult(data);
                       json params = {{"type", "hostile"}, {"mode", "fight_result"}};
                       if (!result) {
                           return;
                       }
                       // Every outcome other than "loss" is treated as a win, and the page is
                       // given the literal "win", not the server's own word.
                       if (result->outcome == "loss") {
                           params["fight_outcome"] = "loss";
                           openPage("opponent_detail", params);
                       } else {
                           takeIfSent(info, "items_equipped", field(data, "usertrinkles"));
                           params["fight_outcome"] = "win";
                           openPage("opponent_detail", params);
                       }
                   },
               .onFailure =
                   [](const json& reply) {
                       openPage("rakkle", {{"no_rakkle", true}});
                       showReplyError(reply);
                   }});
}

void fightResolve(bool trash, const std::string& kind) {
    // Both choices are read from the page now, before the request, since the success handler
    // leaves for home.
    const json taken = idParam(GamePages::PageVariable(GamePages::kSelectedOpponent));
    const json& given = GamePages::PageVariable(GamePages::kSelectedEquipped);
    // Trashing overrides a trinkle picked to give: with 7 picked and trash true, usertrinkles goes
    // out as null. A pick of 0 also becomes null.
    const bool giving = !trash && chosen(given);
    const json usertrinkles = giving ? idParam(given) : json();
    json params;
    std::string action;
    if (kind == "hostile") {
        action = "api/hostile_resolve";
        params = {{"hostiletrinkles", taken}, {"usertrinkles", usertrinkles}};
    } else {
        action = "api/fight_resolve";
        params = {{"targettrinkles", taken},
                  {"trash", trash ? json(1) : json()},
                  {"usertrinkles", usertrinkles}};
    }
    // Worked out before sending, so the notice reflects what was asked for. A taken value of 0 or
    // null ends in "Completed" unless trash is set.
    const bool tookOne = chosen(taken);
    runAction(action, params, {.onSuccess = [trash, tookOne](const json& reply) {
                  // The record is replaced before home opens, so that home is built from the new
                  // items, and the notice comes last.
                  overwriteFrom(reply);
                  GamePages::ChangePage("home");
                  if (trash) {
                      GameUtils::ShowNotice("Item trashed. " + quip());
                  } else if (tookOne) {
                      GameUtils::ShowNotice("Item taken. " + quip());
                  } else {
                      GameUtils::ShowNotice("Completed");
                  }
              }});
}

void getFightHistory(bool quiet) {
    ActionSteps steps{.onSuccess =
                          [quiet](const json& reply) {
                              // Checked first, so a reply without the fights leaves the stored
                              // history untouched.
                              const json& fights = requireList(reply, "fights", "getFightHistory");
                              globalRegistry.tempData.push_back("fight_history");
                              // A player the reply leaves out is drawn without a record.
                              requireRecord("getFightHistory")["fight_history"] = {
                                  {"opponents", field(field(reply, "data"), "opponents")},
                                  {"fights", fights}};
                              if (!quiet) {
                                  openPage("fight_history", {{"api_call", true}});
                              }
                          },
                      .onFailure = resetThenShowError};
    // Quietly the history is only kept, wherever the player is by then.
    runAction("api/fight_history", json::object(),
              quiet ? std::move(steps) : whileOnPage(std::move(steps)));
}

// Items held elsewhere do not count: with one trinkle of attack 3 whose location is "equipped" and
// one of attack 5 with another location, the attack sum is 3. When items_equipped is not an
// object, nothing is summed.
FightSums getFightStats() {
    json equipped = json::object();
    const json& items = field(info, "items_equipped");
    if (items.is_object()) {
        for (const auto& [id, trinkle] : items.items()) {
            if (field(trinkle, "location") == "equipped") {
                equipped[id] = trinkle;
            }
        }
    }
    return UserUtils::GetFightStats(equipped);
}

}  // namespace user

namespace UserUtils {

user::FightSums GetFightStats(const json& trinkles) {
    user::FightSums sums;
    // A loop over a plain JSON number or text would visit that value itself as if it were a
    // trinkle, so only objects and arrays go on. For an object the loop visits the values, not the
    // ids.
    if (!trinkles.is_object() && !trinkles.is_array()) {
        return sums;
    }
    for (const json& trinkle : trinkles) {
        // Empty slots add nothing: attacks of 2 and 3 with a null between them sum to 5.
        if (trinkle.is_null() || trinkle.empty()) {
            continue;
        }
        sums.attack += num(field(trinkle, "attack"));
        sums.defense += num(field(trinkle, "defense"));
    }
    return sums;
}

// The same sums for trinkles already read into typed records, whose figures need no conversion or
// check for empty slots.
user::FightSums GetFightStats(const std::vector<records::TrinkleRecord>& trinkles) {
    user::FightSums sums;
    for (const records::TrinkleRecord& trinkle : trinkles) {
        sums.attack += trinkle.attack;
        sums.defense += trinkle.defense;
    }
    return sums;
}

}  // namespace UserUtils
