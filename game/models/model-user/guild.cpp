/*
 * Sends the player's guild, leaderboard, trophy, search and tutorial requests, and turns their
 * replies into changes to the player record and a page to show. A function builds its parameters,
 * dropping values the request can't carry, and hands them to `runAction` with callbacks that run
 * once the reply is in. A success callback first merges or caches what the reply brings in
 * `user::info`, then opens or reopens a page, since pages read that record. Failures of the list
 * requests go through `resetThenShowError`, while the founding and gold dialogs stay open and get
 * the server's text. `globalRegistry` is shared too: it holds the open form, the names of
 * temporary caches and the flag of a running tutorial request.
 */
#include "models/model-user/guild.hpp"

#include "models/model-content.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"
#include "runtime/records/opponent.hpp"
#include "runtime/registry.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using user::hasErrorText;
using user::idParam;
using user::openPage;
using user::overwriteFrom;
using user::reopenCurrentPage;

using nlohmann::json;

// Key in `active_fetches` that marks a tutorial request under way; testing, setting and erasing
// must use the same key.
constexpr const char* kTutorialFlag = "set_tutorial";

// The server's text in the dialog's error line, or in the error box once the dialog is gone.
void writeFormError(const json& reply) {
    // A failure without a text, or with an empty one, leaves the dialog as it is.
    if (hasErrorText(reply)) {
        GameUtils::ShowFormError(DialogFormKeys::error, reply["error"]);
    }
}

// Replies can arrive after a sign-out has set the record to null. Indexing a null json by name
// would quietly turn it into an object holding just that one key, so this throws instead. `action`
// only names the caller in the message.
json& record(std::string_view action) {
    if (!user::info.is_object()) {
        throw std::logic_error(std::string(action) + ": there is no player record");
    }
    return user::info;
}

// A value the request can carry, or null (its key is then left out).
json param(const json& value) {
    // Booleans, lists and objects become null as well, not just absent values.
    return value.is_number() || value.is_string() ? value : json();
}

// A typed text the request carries, or null (its key is then left out).
json typed(const std::optional<std::string>& text) {
    // An empty text still goes out as ""; only an absent one becomes null.
    return text ? json(*text) : json();
}

// The leaderboard and trophy caches go at the next page that cleans temporary data.
void keepTemporarily(const std::string& name, const json& value) {
    // Taken before the name is registered, so without a record this throws and leaves `tempData`
    // unchanged.
    json& player = record(name);
    globalRegistry.tempData.push_back(name);
    player[name] = value;
}

// A caller's `onComplete` replaces the default screen; the two never both run.
void finish(const user::ActionOptions& options, const std::function<void()>& otherwise) {
    if (options.onComplete) {
        options.onComplete();
    } else {
        otherwise();
    }
}

// The match is exact, including case and direction: "name asc" is offered, "name desc" is not. The
// type check must come first, as `get_ref` throws on a value that is not a string.
bool offeredOrder(const json& order) {
    return order.is_string() &&
           std::find(user::kGuildOrders.begin(), user::kGuildOrders.end(),
                     order.get_ref<const std::string&>()) != user::kGuildOrders.end();
}

// A json scalar reports a size of 1, so a plain text in place of the list would pass for one
// match. Only lists and maps are counted; anything else counts as 0.
std::size_t countOf(const json& list) {
    return list.is_array() || list.is_object() ? list.size() : 0;
}

// The form may have no such field by the time the reply comes; then nothing happens.
void showSearchFieldAgain() {
    if (auto field = GameUtils::FormInput(DialogFormKeys::search_friends)) {
        field->setVisible(true);
    }
}

// A reply without `matches` is itself taken as the one opponent found. With `matches`, one entry
// opens the report, while none or several open the list.
void openFoundUsers(const json& data) {
    if (!data.contains("matches")) {
        openPage("opponent_detail", {{"opponent", data}, {"mode", "mingling"}});
        return;
    }
    const json& matches = data["matches"];
    if (countOf(matches) == 1) {
        // Works for a list and for a map alike: dereferencing a map's iterator gives the value,
        // not the key.
        openPage("opponent_detail", {{"opponent", *matches.begin()}, {"mode", "mingling"}});
        return;
    }
    // A null or otherwise unusable `matches` becomes an empty list, so the list page still opens,
    // with nobody in it.
    json users = matches.is_object() || matches.is_array() ? matches : json::array();
    openPage("user_list", {{"users", users}, {"type", "Found Users"}});
}

// The kings of the hill the strength reply names, by hill.
json hillKings(const json& data) {
    json kings = json::object();
    for (auto [key, member] :
         {std::pair{"hour", "cur_hour_leader"}, std::pair{"day", "cur_day_leader"},
          std::pair{"alltime", "alltime_leader"}}) {
        // A hill without a leader is left out rather than stored as null, so a reply naming just
        // the day's leader gives an object with the single key "day".
        if (!field(data, member).is_null()) {
            kings[key] = data[member];
        }
    }
    return kings;
}

// The reply names only the new guild, and the record is not rebuilt: beside the guild id, the
// founder is its master at once, as the hall and the jobs ask the record.
void recordFounding(const json& reply) {
    json& player = record("createGuild");
    json& stats = player["data"];
    // Setting a named member on a list or a text would throw, so anything but an object is
    // replaced first.
    if (!stats.is_object()) {
        stats = json::object();
    }
    const records::Read<records::GuildInfoRecord> founded =
        records::readGuildInfo(field(reply, "data"));
    // Both conditions matter: the guild data must be readable and carry an id. Otherwise the guild
    // id is stored as null and the player is not marked as master, so the two members always
    // agree.
    const bool named = founded && founded->guild.id;
    stats["guildid"] = named ? json(*founded->guild.id) : json();
    player["is_guild_master"] = named;
}

}  // namespace

namespace user {

// "name asc" comes back unchanged; "name desc", null or a number gives "num_achievements desc".
std::string guildOrder(const json& order) {
    return offeredOrder(order) ? order.get<std::string>() : std::string(kDefaultGuildOrder);
}

void getGuilds(const json& order, int size, int start, int page) {
    json params = {{"orderby", guildOrder(order)}, {"start", start}, {"max", size}};
    // The request always names an order, but the page is told one only if the caller's was on
    // offer. With a null order the server gets the default and the page gets no `orderby`.
    json shown = offeredOrder(order) ? order : json();
    runAction("api/guild_list", params,
              {.onSuccess =
                   [shown, page](const json& reply) {
                       // The list would take a missing page for one still to fetch, again and
                       // again.
                       if (records::Read<records::GuildListPage> read =
                               records::readGuildListPage(field(reply, "data"));
                           !read) {
                           throw BadReply("getGuilds: " + read.reason());
                       }
                       json params = {
                           {"result", field(reply, "data")}, {"page", page}, {"api_call", true}};
                       if (!shown.is_null()) {
                           params["orderby"] = shown;
                       }
                       openPage("guild_list", std::move(params));
                   },
               .onFailure = resetThenShowError});
}

void guildApply(const json& guildId) {
    runAction("api/guild_apply", {{"guildid", param(guildId)}},
              {.onSuccess = [](const json& reply) {
                  // Merged before the page reopens, so the page is drawn from the new record.
                  overwriteFrom(reply);
                  reopenCurrentPage();
                  GameUtils::ShowNotice("Application Submitted");
              }});
}

void guildInvite(const json& playerId) {
    runAction("api/guild_invite", {{"targetid", param(playerId)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  reopenCurrentPage();
                  GameUtils::ShowNotice("Invite Sent");
              }});
}

void guildRemoveSelf() {
    runAction("api/guild_remove_self", json::object(),
              {.onSuccess =
                   [](const json& reply) {
                       overwriteFrom(reply);
                       // A fresh visit: the list fetches the guilds.
                       openPage("guild_list", json::object());
                       GameUtils::ShowNotice("You're out");
                   },
               .closeModal = true});
}

void createGuild(const std::optional<std::string>& name, const std::optional<std::string>& tag) {
    // The server judges the name and the tag; the dialog tells the cost and the tag's length.
    json params = {{"name", typed(name)}, {"shortname", typed(tag)}, {"description", ""}};
    runAction("api/guild_create", params,
              {.onSuccess =
                   [](const json& reply) {
                       // The record must know the new guild before `guild_detail` opens, because
                       // that page change carries no guild id.
                       recordFounding(reply);
                       GameUtils::KillModal();
                       GamePages::ChangePage("guild_detail");
                   },
               .onFailure = writeFormError});
}

void giveGuildGold(const std::optional<std::string>& money, ActionOptions options) {
    // The guild id comes from the open form, so without one there is no guild to name and nothing
    // is sent.
    if (!globalRegistry.form) {
        return;
    }
    // The dialog has checked the amount: a whole number of 0 or more, without blanks.
    json params = {{"money", typed(money)},
                   {"guildid", param(field(globalRegistry.form->values, "guild_id"))}};
    // Copied out before `options` is moved into the success callback below; read after that move,
    // it could be empty. Without a `reshow` from the caller, `showServerState` is used.
    std::function<void()> reshow = options.reshow ? options.reshow : showServerState;
    runAction("api/guild_bank_add", params,
              {.onSuccess =
                   [options = std::move(options)](const json& reply) {
                       overwriteFrom(reply);
                       // Unlike the guild jobs, no default screen opens: without `onComplete` only
                       // the record changes.
                       if (options.onComplete) {
                           options.onComplete();
                       }
                   },
               .onFailure = writeFormError,
               .reshow = std::move(reshow)});
}

void takeGuildGold(const std::optional<std::string>& money, ActionOptions options) {
    // Also copied before the move below. Here an absent `reshow` is passed on empty, with no
    // fallback as in `giveGuildGold`. The request names no guild, only the money.
    std::function<void()> reshow = options.reshow;
    runAction("api/guild_bank_remove", {{"money", typed(money)}},
              {.onSuccess =
                   [options = std::move(options)](const json& reply) {
                       overwriteFrom(reply);
                       if (options.onComplete) {
                           options.onComplete();
                       }
                   },
               .onFailure = writeFormError,
               .reshow = std::move(reshow)});
}

void summonMonster(const json& jobTypeId, const json& trinkleIds, ActionOptions options) {
    json params = {{"monstertypeid", param(jobTypeId)}, {"trinkleids", idParam(trinkleIds)}};
    runAction("api/guild_monster_summon", params,
              {.onSuccess = [options = std::move(options)](const json& reply) {
                  overwriteFrom(reply);
                  finish(options, [] { openPage("guild_monsters", json::object()); });
              }});
}

void attackMonster(const json& jobId, const json& trinkleIds, ActionOptions options) {
    json params = {{"monsterid", param(jobId)}, {"trinkleids", idParam(trinkleIds)}};
    runAction("api/guild_monster_attack", params,
              {.onSuccess = [jobId, options = std::move(options)](const json& reply) {
                  const json& data = field(reply, "data");
                  // The same data serves as player result and as the monster for the page.
                  // `overwriteUser` throws when it is not a whole player result, and then no page
                  // opens.
                  overwriteUser(data);
                  // Capturing by reference works because `finish` runs the function before it
                  // returns, while `data` still points into the live reply.
                  finish(options, [&] {
                      openPage("guild_monster_attack", {{"monster_id", jobId}, {"monster", data}});
                  });
              }});
}

void getLeaders(const json& rarity, const std::string& type) {
    // Serves as the request and, kept beside the list, as the note of which board that list
    // answers.
    const json asked = {{"type", type}, {"rarity", param(rarity)}};
    runAction("api/leaders", asked,
              {.onSuccess =
                   [asked, rarity, type](const json& reply) {
                       const json& data = field(reply, "data");
                       // Read before anything is stored, so an unreadable reply leaves the earlier
                       // list and its `leaders_asked` untouched.
                       const records::Read<json> leaders = records::readLeadersReply(data);
                       if (!leaders) {
                           throw BadReply("getLeaders: " + leaders.reason());
                       }
                       // Kept with its board: a way back to another board asks again.
                       keepTemporarily("leaders", *leaders);
                       keepTemporarily("leaders_asked", asked);
                       // Before the content record arrives there is nothing to keep it in.
                       if (GameContent::info.is_object()) {
                           GameContent::info["total_rarity"] = field(data, "total_rarity");
                       }
                       json params = {{"mode", type}, {"api_call", true}};
                       if (!param(rarity).is_null()) {
                           params["rarity"] = rarity;
                       }
                       openPage("leaderboard", std::move(params));
                   },
               .onFailure = resetThenShowError});
}

void getStrengthLeaders(const json& rarity) {
    const json asked = {{"rarity", param(rarity)}};
    runAction("api/leaders_attack_defense", asked,
              {.onSuccess =
                   [asked](const json& reply) {
                       const json& data = field(reply, "data");
                       const records::Read<json> leaders = records::readLeadersReply(data);
                       if (!leaders) {
                           throw BadReply("getStrengthLeaders: " + leaders.reason());
                       }
                       keepTemporarily("strength_leaders", *leaders);
                       keepTemporarily("strength_leaders_asked", asked);
                       // Replaced whole, so a hill this reply doesn't name loses its former king.
                       record("getStrengthLeaders")["hill_kings"] = hillKings(data);
                       json params = {{"api_call", true}};
                       // `asked` always has the key, with null for no rarity; indexing a const
                       // json by a missing key is not allowed.
                       if (!asked["rarity"].is_null()) {
                           params["rarity"] = asked["rarity"];
                       }
                       openPage("leaderboard_strength", std::move(params));
                   },
               .onFailure = resetThenShowError});
}

void getTrophies(const json& rarity) {
    runAction("api/trophies", {{"rarity", param(rarity)}},
              {.onSuccess =
                   [rarity](const json& reply) {
                       const json& data = field(reply, "data");
                       keepTemporarily("trophies", requireList(reply, "trophies", "getTrophies"));
                       // `overwriteUser` writes the same `summary` key: the next full player
                       // result replaces this value, or erases it if it brings none.
                       record("getTrophies")["summary"] = field(data, "summary");
                       json params = {{"api_call", true}};
                       if (!param(rarity).is_null()) {
                           params["rarity"] = rarity;
                       }
                       openPage("trophies", std::move(params));
                   },
               .onFailure = resetThenShowError});
}

// Nothing is cached in the record here; the list travels only in the page's parameters. With a
// null id the page gets no `id` either.
void getFeaturedTrophies(const json& playerId) {
    runAction("api/featured_trophies_get", {{"id", param(playerId)}},
              {.onSuccess = [playerId](const json& reply) {
                  json params = {
                      {"api_call", true},
                      {"trophies", requireList(reply, "featured_trinkles", "getFeaturedTrophies")}};
                  if (!param(playerId).is_null()) {
                      params["id"] = playerId;
                  }
                  openPage("trophies_featured", std::move(params));
              }});
}

void setTutorial(const json& value) {
    // Every page change asks again until the flag is set: one request at a time is enough.
    if (globalRegistry.active_fetches[kTutorialFlag]) {
        return;
    }
    globalRegistry.active_fetches[kTutorialFlag] = true;
    auto done = [] { globalRegistry.active_fetches.erase(kTutorialFlag); };
    // Sent as 1 or 0 whatever the input: true, 1 and 2 give 1, while false and 0 give 0.
    const bool finished = value.is_boolean() ? value.get<bool>() : num(value) != 0;
    // If `runAction` throws, the callbacks may never run. The flag would then stay set and block
    // every later call, so it is cleared here before the exception goes on.
    try {
        runAction("api/set_tutorial", {{"value", finished ? 1 : 0}},
                  {.onSuccess =
                       [done](const json& reply) {
                           // Cleared first, so that an exception while merging or reopening can't
                           // leave the flag set.
                           done();
                           overwriteFrom(reply);
                           // Reopening closes the open modal, and a dialog would lose its input.
                           if (!globalRegistry.modal_mode) {
                               reopenCurrentPage();
                           }
                       },
                   .onFailure = [done](const json&) { done(); },
                   .indicator = false});
    } catch (...) {
        done();
        throw;
    }
}

}  // namespace user

namespace UserUtils {

void SearchUsers(const std::string& name) {
    user::runAction("api/search", {{"user_name", name}, {"fuzzy", 1}},
                    {.onSuccess =
                         [](const json& reply) {
                             // The search dialog closes before the result page opens; on a failure
                             // it stays, as only its field and text change.
                             GameUtils::KillModal();
                             openFoundUsers(field(reply, "data"));
                         },
                     // Whatever went wrong, the player can type and search again.
                     .onFailure =
                         [](const json& reply) {
                             // Comes before the text check, so the field returns even when the
                             // failure brings no message.
                             showSearchFieldAgain();
                             if (hasErrorText(reply)) {
                                 GameUtils::ShowFormError(DialogFormKeys::response, reply["error"]);
                             }
                         }});
}

}  // namespace UserUtils
