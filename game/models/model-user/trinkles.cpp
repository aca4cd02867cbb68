/*
 * Runs the server actions on the player's trinkles: dropping and swapping, workbench, trophies,
 * store and the search called rakkle. Most replies rebuild the player record through overwriteFrom
 * and then change the page. The search is handled by hand: rakkleTrinkle allows one at a time
 * through a flag in the registry's active_fetches, takeRakkle copies the stats and then branches
 * to the finds or an encounter, and failRakkle tells a refusal from a missing answer. The swap and
 * drop calls read the ids chosen on the page from the page variables.
 */
#include "models/model-user/trinkles.hpp"

#include "model-user.hpp"
#include "models/model-content.hpp"
#include "models/model-user/actions.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/records/rakkle.hpp"
#include "runtime/registry.hpp"

#include <initializer_list>
#include <string_view>

namespace {

using nlohmann::json;

// Compared with the reply's `error` as a whole, so it has to equal the server's text to the
// letter; otherwise failRakkle shows an error on top of the energy view.
constexpr std::string_view kNoEnergy = "you don't have enough energy";
constexpr const char* kSearchFlag = "rakkle";

// The ids of the named selections as one list text; null when none is chosen.
json selectedIdList(std::initializer_list<std::string_view> names) {
    return user::idList(json(GamePages::SelectedIds(names)));
}

// `items_equipped` is keyed by the id as text, hence idKey: excluding 42 removes the entry "42".
// An id that is not there changes nothing, and a value that is not an object is left alone.
void dropEquipped(json& record, const std::vector<records::Id>& excluded) {
    json& equipped = record["items_equipped"];
    if (!equipped.is_object()) {
        return;
    }
    for (records::Id id : excluded) {
        equipped.erase(records::idKey(id));
    }
}

// The player record keeps the finds as the server sent them.
void keepFinds(json& record, const json& data, const records::RakkleResult& result) {
    // The finds are copied from the raw data, and a field the reply lacks overwrites the old one,
    // so finds of an earlier search do not linger. Just the excluded ids come from the checked
    // result.
    record["rakkled"] = field(data, "rakkled");
    record["has_trinkletypeids"] = field(data, "has_trinkletypeids");
    dropEquipped(record, result.excludeids);
}

// Back to the page the search was started from, as it showed.
void leaveSearch() {
    const BacktrackEntry* below = GamePages::PageBelow();
    // With no page below, or with `rakkle` itself below, going back would not leave the search, so
    // home opens instead.
    if (below != nullptr && below->page_name != "rakkle") {
        GamePages::GoBack(below->page_name, below->params);
    } else {
        user::openPage("home", json::object());
    }
}

// Only the server's refusal is the lack of energy the out-of-energy view speaks of: a search that
// got no usable answer (none, a bad signature, an unreadable or misshapen one) goes back with
// the failure's text.
void failRakkle(const json& reply) {
    if (user::noUsableReply(reply)) {
        leaveSearch();
        user::showReplyError(reply);
        return;
    }
    // Clears the old finds before the page opens. The check matters because assigning a key to a
    // JSON null turns it into an object, and a record not yet loaded would then pass for a loaded
    // one.
    if (user::info.is_object()) {
        user::info["rakkled"] = json::array();
    }
    // Any refusal opens the energy view. If its text is kNoEnergy the view says enough; another
    // text is shown as an error as well. `api_call` marks the request as made.
    user::openPage("rakkle", {{"error", "energy"}, {"api_call", true}});
    if (field(reply, "error") != kNoEnergy) {
        user::showReplyError(reply);
    }
}

// To be called only once has_hostile is known to be true: operator[] on a const json needs the key
// to exist.
void meetHostile(json& record, const json& data) {
    playSound("sounds/whoosh.wav");
    // A `hostile` that is not an object becomes an empty one, so the next assignment can add its
    // key.
    json hostile = data["hostile"].is_object() ? data["hostile"] : json::object();
    const json& trinkles = field(data, "hostiletrinkles");
    hostile["user_items_equipped"] = trinkles.is_null() ? json::object() : trinkles;
    record["hostile"] = std::move(hostile);
    user::takeIfSent(record, "items_equipped",
                     field(field(data, "user_trinkles"), "user_items_equipped"));
    user::openPage("opponent_detail", {{"type", "hostile"}, {"api_call", true}});
}

// The search's reply: the stats it carries, then the encounter or the finds.
void takeRakkle(const json& reply) {
    const json& data = field(reply, "data");
    // Read before anything is written, so a misshapen reply throws with the player record
    // unchanged.
    const records::Read<records::RakkleResult> result = records::readRakkleResult(data);
    if (!result) {
        throw user::BadReply("rakkleTrinkle: " + result.reason());
    }
    // The stats are taken ahead of the branches below, so finds, an encounter and the empty reply
    // that throws all leave the new figures in the record.
    json& player = user::stats("rakkleTrinkle");
    user::takeSentStats(player, data);
    user::takeNumberOrDrop(player, "energy_lastupdate", field(data, "energy_lastupdate"));
    user::takeNumberOrDrop(player, "energy_nexttick", field(data, "energy_nexttick"));
    if (!result->has_rakkled && !result->has_hostile) {
        // The energy is spent all the same, but there is nothing for the page to show.
        throw user::BadReply("rakkleTrinkle: the reply carries neither finds nor an encounter");
    }
    // Finds win: a reply carrying both finds and a hostile goes to keepFinds, and the encounter is
    // not opened.
    if (!result->has_rakkled) {
        meetHostile(user::info, data);
        return;
    }
    keepFinds(user::info, data, *result);
    user::openPage("rakkle", {{"api_call", true}});
}

// The id of the first trinkle of the list whose type is the kit's, or null.
json kitIn(const std::vector<records::TrinkleRecord>& items, const json& kitType) {
    // A kit type that is missing or not a number leaves `wanted` empty, and the result is null.
    // With 31 wanted and items of type 12, none and 31, the id of the third is returned; an item
    // without a type is passed over.
    const std::optional<double> wanted = tonumber(kitType);
    for (const records::TrinkleRecord& item : items) {
        if (wanted && item.trinkletypeid && static_cast<double>(*item.trinkletypeid) == *wanted) {
            return item.id;
        }
    }
    return nullptr;
}

json kitId(std::string_view kitKey) {
    const json& kitType = field(game_config, kitKey);
    // Equipped trinkles come first and the stash is searched only if they hold no such kit. With
    // one in each place, the equipped one is used.
    json id = kitIn(user::equipped(), kitType);
    return id.is_null() ? kitIn(user::stashed(), kitType) : id;
}

}  // namespace

namespace user {

void dropTrinkle() {
    // Stash and equipped choices go out together in one list, while the swaps below send the two
    // sides under separate names.
    json params = {{"usertrinkles",
                    selectedIdList({GamePages::kSelectedStash, GamePages::kSelectedEquipped})}};
    runAction("api/drop", params,
              {.onSuccess =
                   [](const json& reply) {
                       overwriteFrom(reply);
                       GamePages::ChangePage("home");
                   },
               .closeModal = true});
}

void swapStash() {
    // A side with nothing chosen is sent as null; there is no check here that both are filled.
    json params = {{"stashtrinkles", selectedIdList({GamePages::kSelectedStash})},
                   {"usertrinkles", selectedIdList({GamePages::kSelectedEquipped})}};
    runAction("api/swap_stash", params, {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("home");
              }});
}

void swapRakkled() {
    json params = {{"rakkletrinkles", selectedIdList({GamePages::kSelectedRakkled})},
                   {"usertrinkles", selectedIdList({GamePages::kSelectedEquipped})}};
    runAction("api/swap_rakkled", params,
              {.onSuccess =
                   [](const json& reply) {
                       overwriteFrom(reply);
                       GamePages::ChangePage("home");
                   },
               .onFailure =
                   [](const json& reply) {
                       // The text is read with operator[] on a const reply, which needs the key to
                       // exist, so hasErrorText has to come first. Without a text the player gets
                       // a general message, and in developer mode the whole reply is dumped before
                       // it.
                       if (hasErrorText(reply)) {
                           GameUtils::ShowError(reply["error"]);
                           return;
                       }
                       if (debug_devmode) {
                           dump(reply, "swap_rakkled");
                       }
                       GameUtils::ShowError("Unknown error from the server. Try that again");
                   }});
}

void workbenchCombine(const json& setId) {
    runAction("api/workbench_combine", {{"trinkleset", idParam(setId)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("workbench");
                  // Asked after overwriteFrom, so the answer rests on the rebuilt record.
                  if (isBeginnerMode()) {
                      GameUtils::ShowNotice(
                          "Assembled, and ready for use.  Try finding it in your Duffle Bag.",
                          {.delay = 2900});
                  } else {
                      GameUtils::ShowNotice("Assembled, and ready for use.");
                  }
              }});
}

void workbenchInvoke(const json& itemId, const json& targetId) {
    json params = {{"id", idParam(itemId)}, {"target_id", idParam(targetId)}};
    runAction("api/workbench_invoke", params, {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  // Looks at the page on show when the reply comes. The workbench reopens with its
                  // own params and without a notice; from elsewhere the player lands on home and
                  // is told.
                  if (globalRegistry.current_page_name == "workbench") {
                      GamePages::ChangePage("workbench", globalRegistry.current_page_params);
                      return;
                  }
                  GamePages::ChangePage("home");
                  GameUtils::ShowNotice("Potion Used");
              }});
}

// `usertrinkles` carries a single id here, prepared by idParam, where dropTrinkle puts a list text
// under the same name.
void putTrophy(const json& trinkleId) {
    runAction("api/trophy_put", {{"usertrinkles", idParam(trinkleId)}},
              {.onSuccess =
                   [](const json& reply) {
                       overwriteFrom(reply);
                       GamePages::ChangePage("home");
                       // A beginner's notice goes into the group given by the beginnerProgress
                       // hook, with a delay of its own.
                       if (isBeginnerMode()) {
                           GameUtils::ShowNotice(
                               "Trophy Added",
                               {.delay = 5000, .display_group = user::hooks().beginnerProgress()});
                       } else {
                           GameUtils::ShowNotice("Trophy Added");
                       }
                   },
               .closeModal = true});
}

void featureTrophyAdd(const json& trinkleId) {
    runAction("api/featured_trophy_add", {{"usertrinkles", idParam(trinkleId)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("trophies_featured");
                  GameUtils::ShowNotice("Trophy Featrued");
              }});
}

void featureTrophyRemove(const json& trinkleId) {
    runAction("api/featured_trophy_remove", {{"usertrinkles", idParam(trinkleId)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("trophies_featured");
              }});
}

void buySpecial(const json& buyableId) {
    // Used after a purchase and as reshow. The latter opens the store without "Purchase Complete",
    // so it claims nothing about the outcome.
    auto openStore = [] {
        GameUtils::LockTableScroll();
        GamePages::ChangePage("store");
    };
    runAction("api/buy", {{"id", idParam(buyableId)}},
              {.onSuccess =
                   [openStore](const json& reply) {
                       overwriteFrom(reply);
                       openStore();
                       GameUtils::ShowNotice("Purchase Complete");
                   },
               .reshow = openStore});
}

void getBuyables() {
    runAction("api/get_buyables", json::object(), {.onSuccess = [](const json& reply) {
                  // The list must be there before either record is changed. It is then kept twice,
                  // in the player record and, if loaded, in the content record.
                  const json& buyables = requireList(reply, "buyables", "getBuyables");
                  requireRecord("getBuyables")["buyables"] = buyables;
                  // Before the content record arrives there is nothing to add the offers to.
                  if (GameContent::info.is_object()) {
                      GameContent::info["buyables"] = buyables;
                  }
                  // The store reopens only if it is still on show when the reply comes, so a
                  // player who has moved on is not pulled back.
                  if (globalRegistry.current_page_name == "store") {
                      globalRegistry.tempData.push_back("buyables");
                      openPage("store", {{"api_call", true}});
                  }
              }});
}

// Returns whether a search was sent, not how it ended; false means one is still under way.
bool rakkleTrinkle() {
    // A search spends energy: a page reopened while one is under way must not send another.
    if (globalRegistry.active_fetches.contains(kSearchFlag)) {
        return false;
    }
    // Set before the request goes out, so that a callback clearing it cannot come first.
    globalRegistry.active_fetches[kSearchFlag] = true;
    auto done = [] { globalRegistry.active_fetches.erase(kSearchFlag); };
    try {
        runAction("api/rakkle", json::object(),
                  {.onSuccess =
                       [done](const json& reply) {
                           // Cleared before the reply is handled, because takeRakkle may throw. A
                           // flag left behind would make later calls return false without
                           // searching.
                           done();
                           takeRakkle(reply);
                       },
                   .onFailure =
                       [done](const json& reply) {
                           done();
                           failRakkle(reply);
                       }});
    } catch (...) {
        // Covers a request that fails while being sent. Clearing the flag a second time has no
        // effect.
        done();
        throw;
    }
    return true;
}

void getRakkleSites(const std::string& page) {
    runAction("api/rakkle_sites", json::object(),
              {.onSuccess =
                   [page](const json& reply) {
                       const json& data = field(reply, "data");
                       // The sites travel in the page's params and are not written to the player
                       // record, so they last no longer than those params.
                       openPage(page, {{"sites", requireList(reply, "sites", "getRakkleSites")},
                                       {"unlocked", field(data, "unlocked")},
                                       {"trinkletypehash", field(data, "trinkletypehash")},
                                       {"no_rakkle", true}});
                   },
               .onFailure = resetThenShowError});
}

void rakkleFly(const json& siteId) {
    runAction("api/rakkle_fly", {{"siteid", idParam(siteId)}}, {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  // Opens without `api_call`, unlike the end of a search, so the page is not told
                  // that its data is already there.
                  GamePages::ChangePage("rakkle");
              }});
}

// Gives the id of a kit the player owns, not the type id from game_config. It is null when neither
// the equipped trinkles nor the stash hold one, so callers must check; the same goes for
// repairPotionId.
json researchPotionId() {
    return kitId("research_kit_id");
}

json repairPotionId() {
    return kitId("repair_kit_id");
}

}  // namespace user
