/*
 * Sends the match game's requests and turns their replies into page changes, notices, dialog
 * errors and callbacks. A request function fills a params record and gives `send` its handlers;
 * what follows depends on those handlers, while the function's own bool is fixed and tells nothing
 * of the outcome. Pages receive data through their params, either a fresh record or the current
 * one with a result added. Separately, updateTimers is the periodic part: it acts on the kill and
 * suspend requests left in state(), and a kill ends in gameTurnResult like any other turn.
 */
#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib/debug-utils.hpp"
#include "carried/match/lib/user-requests.hpp"
#include "carried/match/lib/user.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/appstate.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/match.hpp"
#include "runtime/registry.hpp"

namespace carried::match::user {

using nlohmann::json;
using requests::rebuilt;
using requests::send;

namespace {

using OnReply = std::function<void(const json&)>;

// Starts from a fresh record with `match_id` alone, so nothing of the current page's params
// carries over; openWithResult does the opposite.
void openMatchPage(const std::string& page, const json& matchId) {
    ::user::openPage(page, {{"match_id", matchId}});
}

// An absent id becomes a JSON null, so the key is still present in the record it goes into.
json idOrNull(const std::optional<records::Id>& id) {
    return id ? json(*id) : json();
}

// For callers that can go on with valueOr()'s fallback when the data is unreadable. addFavorite
// reads the result itself because it must tell the two cases apart.
records::MatchUserResult resultOf(const json& reply) {
    return records::readMatchUserResult(field(reply, "data")).valueOr();
}

// The current page's params, made a record when there are none, so a list page reopens with
// what its caller left in them.
PageParams currentParams() {
    // The returned pointer shares the record with the registry, so a write through it changes the
    // current page's params in place. addFavorite uses this to renew the list before the page
    // reopens.
    if (!globalRegistry.current_page_params || !globalRegistry.current_page_params->is_object()) {
        globalRegistry.current_page_params = std::make_shared<json>(json::object());
    }
    return globalRegistry.current_page_params;
}

// Adds to the current params instead of replacing them, so keys such as `offset` and
// `bounce_to_match` are passed on to the page, where getLeaders and unlockCategory look for them.
void openWithResult(const std::string& page, const json& reply) {
    PageParams params = currentParams();
    (*params)["result"] = field(reply, "data");
    (*params)["api_call"] = true;
    GamePages::ChangePage(page, params);
}

// A lost reply resets the client; any other failure takes its own steps.
OnReply resetWhenLost(OnReply refused = ::user::showReplyError) {
    // Leaving the argument out shows a refusal's error; passing nullptr gives an empty function,
    // and the refusal is then passed over in silence.
    return [refused = std::move(refused)](const json& reply) {
        if (::user::noUsableReply(reply)) {
            user::clientReset();
        } else if (refused) {
            refused(reply);
        }
    };
}

void reportLostGame() {
    std::string text = "..Create Game.. ";
    text += " page - " + globalRegistry.current_page_name;
    // make_exception_ptr hands the handler an exception without throwing one, so the calling
    // callback runs on to its end.
    exception_handler(std::make_exception_ptr(std::runtime_error(text)));
}

}  // namespace

bool createMatch(const json& targetUserId, bool byFacebookId) {
    json params = json::object();
    // Only the number 0 stands for the computer: 0 sends mode "computer" and no target, while the
    // string "0" would go out as `target_user_id`.
    if (targetUserId.is_number() && num(targetUserId) == 0) {
        params["mode"] = "computer";
    } else {
        params["target_user_id"] = targetUserId;
    }
    // Set last, so it replaces "computer": a target of 42 with this flag sends `target_user_id` 42
    // and mode "facebook_id".
    if (byFacebookId) {
        params["mode"] = "facebook_id";
    }
    send("api/create_match", params,
         {.onSuccess = rebuilt([](const json& reply) {
              openMatchPage("setcategory", idOrNull(resultOf(reply).cur_match_id));
          }),
          .onFailure = [](const json& reply) {
              // A failure without error text leaves the page as it is.
              if (::user::hasErrorText(reply)) {
                  ::user::openPage("newgame", json::object());
                  ::user::showReplyError(reply);
              }
          }});
    return false;
}

bool createGame(const json& matchId, const json& categoryId) {
    send("api/create_game", {{"match_id", matchId}, {"category_id", categoryId}},
         {.onSuccess = rebuilt([](const json& reply) {
              // The play page opens with the ids the reply names, not with the `matchId` that was
              // sent.
              const records::MatchUserResult result = resultOf(reply);
              ::user::openPage("play", {{"match_id", idOrNull(result.cur_match_id)},
                                        {"game_id", idOrNull(result.cur_game_id)}});
          }),
          .onFailure = [matchId](const json& reply) {
              // A refusal shows its error on the current page and stops. Only when there is no
              // usable reply does the player go to the match summary and the loss get reported.
              if (!::user::noUsableReply(reply)) {
                  ::user::showReplyError(reply);
                  return;
              }
              openMatchPage("matchsummary", matchId);
              reportLostGame();
          }});
    return false;
}

bool deleteMatch(const json& matchId) {
    send("api/delete_match", {{"match_id", matchId}}, {.onSuccess = rebuilt([](const json&) {
                                                           ::user::openPage("mainpage",
                                                                            json::object());
                                                           ::GameUtils::ShowNotice("Game removed");
                                                       })});
    return false;
}

// Adds the winnings saved locally under the game's id to those in the game record for this player.
// With 150 cached, 400 as user1_winnings and the player being user_id1, the result is 550; with
// neither user id in the record it is the cached 150.
double getCurrentWinnings() {
    const records::CurrentGameRecord game = records::readCurrentGame(state().current_game);
    const json& saved =
        field(field(appstate, "game_state"), game.id ? records::idKey(*game.id) : "");
    const double cached = num(field(saved, "cached_winnings"), 0);
    if (!game.user_id1 && !game.user_id2) {
        return cached;
    }
    const std::optional<records::Id> player = records::readMatchPlayerRecord(state().info).id;
    // Anyone but user_id1, an unknown player included, is counted as the second user.
    const bool isFirst = player && player == game.user_id1;
    return cached + (isFirst ? game.user1_winnings : game.user2_winnings);
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

// The set removes repeats and sorts, so T, A, T becomes "A,T". No letters at all gives null, not
// an empty string.
json lettersRevealed(const std::vector<std::string>& letters) {
    const std::set<std::string> distinct(letters.begin(), letters.end());
    if (distinct.empty()) {
        return nullptr;
    }
    std::string joined;
    for (const std::string& letter : distinct) {
        joined += (joined.empty() ? "" : ",") + letter;
    }
    return joined;
}

// Sends what this turn added, not the total: 900 in hand against current winnings of 550 gives
// 350. getCurrentWinnings reads state().current_game, not the record passed here, so both must
// describe the same game. Without a cash amount the tokens are used, and without those null.
json turnWinnings(const records::GameTurnRecord& game) {
    if (game.current_cash_quant) {
        return numberValue(*game.current_cash_quant - getCurrentWinnings());
    }
    return game.tokens ? numberValue(*game.tokens) : json();
}

// The order of the tests matters: an ended match goes to the summary with its coin award whether
// or not premium mode is on. Premium mode only decides whether a match still running shows the
// summary or the interstitial page.
void afterTurn(const json& matchId, const records::MatchUserResult& result) {
    // Any `match_ended` but false ends the match, 0 included.
    if (result.match_ended) {
        openMatchPage("matchsummary", matchId);
        callHook("ShowCoinAwardModal",
                 {{"match_id", matchId},
                  {"coin_thresholds", result.coin_thresholds},
                  {"bonus_coins", result.bonus_coins ? numberValue(*result.bonus_coins) : json()}});
    } else if (state().premium_mode) {
        openMatchPage("matchsummary", matchId);
    } else {
        openMatchPage("interstitial", matchId);
    }
}

}  // namespace

// An unreadable record sends nothing and prints the reason. `outcome` is passed on unchecked.
bool gameTurnResult(const json& record, const json& outcome) {
    const records::Read<records::GameTurnRecord> game = records::readGameTurn(record);
    if (!game) {
        print("No turn sent: " + game.reason());
        return false;
    }
    // Copied out of the record so that the reply handlers can keep it; `game` is local and gone
    // once this function returns.
    const json matchId = idOrNull(game->match_id);
    // `serialized` goes out as the string "[]", not as a JSON array.
    json params = {{"game_id", game->id},
                   {"letters_revealed", lettersRevealed(game->letters_revealed)},
                   {"outcome", outcome},
                   {"winnings", turnWinnings(*game)},
                   {"coins_spent", numberValue(game->coins_spent)},
                   {"serialized", json::array().dump()}};
    send("api/game_turn_result", params,
         {.onSuccess =
              rebuilt([matchId](const json& reply) { afterTurn(matchId, resultOf(reply)); }),
          // The summary first: its page change would close the error at once.
          .onFailure = [matchId](const json& reply) {
              if (::user::hasErrorText(reply)) {
                  openMatchPage("matchsummary", matchId);
                  ::user::showReplyError(reply);
              }
          }});
    return false;
}

bool sendMessage(const json& matchId, Options options) {
    // The text and the avatar are taken from the form before closeTextField, so the message does
    // not depend on what closing leaves there. A missing text is sent as an empty string.
    json params = {{"message", requests::formText("message_content").value_or("")},
                   {"match_id", matchId}};
    if (globalRegistry.form) {
        params["avatar"] = field(globalRegistry.form->values, "avatar");
    }
    closeTextField();
    send("api/match_send_message", params,
         {.onSuccess =
              [options = std::move(options)](const json& reply) {
                  ::GameUtils::KillModal();
                  // The user record is renewed before onComplete, so the callback already sees the
                  // new messages' data.
                  overwriteUser(field(reply, "data"));
                  if (options.onComplete) {
                      options.onComplete();
                  }
              },
          .onFailure = resetWhenLost([](const json& reply) {
              // The form may be gone when the reply arrives, and the error then has nowhere to go.
              // hasErrorText must come before reply["error"]: the reply is const, and operator[]
              // on a const object needs the key to exist.
              if (globalRegistry.form && ::user::hasErrorText(reply)) {
                  print(reply["error"].get<std::string>());
                  ::GameUtils::SetFormText(DialogFormKeys::error, reply["error"]);
              }
          })});
    return false;
}

}  // namespace carried::match::user

namespace carried::match::user {

bool shuffleCategories(const json& matchId) {
    send("api/shuffle_categories", {{"match_id", matchId}},
         {.onSuccess = rebuilt([matchId](const json&) { openMatchPage("setcategory", matchId); })});
    return false;
}

// Keeps the current params, so a `bounce_to_match` left by the caller is still there when
// unlockCategory looks for it.
bool getCategories() {
    send("api/categories", json::object(),
         {.onSuccess = [](const json& reply) { openWithResult("categories", reply); },
          .onFailure = resetWhenLost()});
    return true;
}

bool unlockCategory(const json& categoryId) {
    send(
        "api/unlock_category", {{"category_id", categoryId}},
        {.onSuccess = rebuilt([categoryId](const json& reply) {
             // Read when the reply arrives, so it comes from the page on show then. With match 12
             // set and category 5 unlocked, a game starts at once through createGame(12, 5) and
             // the categories page is not reopened.
             const json& match = field(*currentParams(), "bounce_to_match");
             if (isSet(match)) {
                 createGame(match, categoryId);
                 return;
             }
             ::user::openPage("categories", {{"result", field(reply, "data")}, {"api_call", true}});
         })});
    return true;
}

bool getLeaders(const json& params) {
    json sent = params;
    // Null means the last query again: type and range come from the app state, the offset from the
    // current page. Any other value, an empty object included, is sent as given.
    if (params.is_null()) {
        sent = {{"type", field(appstate, "last_leader_type")},
                {"dayrange", field(appstate, "last_leader_range")},
                {"offset", field(*currentParams(), "offset")}};
    }
    send("api/leaders", sent,
         {.onSuccess = rebuilt([](const json& reply) { openWithResult("leaders", reply); })});
    return true;
}

// A refusal is ignored here; only a lost reply has an effect, the client reset.
bool getLeadertypes() {
    send("api/user_bests", json::object(),
         {.onSuccess = rebuilt([](const json& reply) { openWithResult("leadertypes", reply); }),
          .onFailure = resetWhenLost(nullptr)});
    return false;
}

bool getRandomOpponent(FoundOptions options) {
    send("api/get_random_user", json::object(),
         {.onSuccess = rebuilt([options = std::move(options)](const json& reply) {
              // The callback may be empty, and calling an empty std::function throws.
              if (options.onComplete) {
                  options.onComplete(resultOf(reply).random_user);
              }
          })});
    return false;
}

bool invitePhoneNumber(const json& name, const json& phone) {
    send("api/invite_sms", {{"name", name}, {"phone", phone}},
         {.onSuccess = rebuilt(
              [name](const json&) { ::GameUtils::ShowNotice(textForm(name) + " invited"); })});
    return false;
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

// The search dialog's refusal: its field on show again and the error in its line.
void refusedSearch(const json& reply) {
    if (!::user::hasErrorText(reply)) {
        return;
    }
    // The input may no longer exist; the error line is set either way. Inside this block `field`
    // is the input and hides the record reader of the same name.
    if (auto field = ::GameUtils::FormInput(DialogFormKeys::search_friends)) {
        field->setVisible(true);
    }
    ::GameUtils::SetFormText(DialogFormKeys::response, reply["error"]);
}

// Shared by the email and username searches, which differ in action and key. Success closes the
// dialog before onFound runs, so a dialog opened by the callback is not closed with it; a refusal
// keeps the dialog for another try. onFound also runs when the data is unreadable, so it must
// accept valueOr()'s fallback.
void findUser(const std::string& action, const std::string& key, const std::string& value,
              std::function<void(const json&)> onFound) {
    send(action, {{key, value}},
         {.onSuccess =
              [onFound = std::move(onFound)](const json& reply) {
                  ::GameUtils::KillModal();
                  if (onFound) {
                      onFound(resultOf(reply).search_user);
                  }
              },
          .onFailure = refusedSearch});
}

void noticeThen(const char* text, const Options& options) {
    ::GameUtils::ShowNotice(text);
    if (options.onComplete) {
        options.onComplete();
    }
}

}  // namespace

void findUserByEmail(const std::string& email, std::function<void(const json&)> onFound) {
    findUser("api/find_user_by_email", "email", email, std::move(onFound));
}

void findUserByUsername(const std::string& username, std::function<void(const json&)> onFound) {
    findUser("api/find_user_by_username", "username", username, std::move(onFound));
}

// Answers from the player record held in state(), without a request, so it is as current as the
// last update of that record. An unreadable id counts as not blocked.
bool isBlocking(const json& id) {
    const std::optional<records::Id> player = records::readId(id);
    if (!player) {
        return false;
    }
    const std::vector<records::Id> blocks = records::readMatchPlayerRecord(state().info).blocks;
    return std::find(blocks.begin(), blocks.end(), *player) != blocks.end();
}

// onComplete runs last, with the page already reopened and the notice requested.
bool blockUser(const json& id, bool unblock, Options options) {
    send(unblock ? "api/unblock" : "api/block", {{"block_id", id}},
         {.onSuccess = rebuilt([unblock, options = std::move(options)](const json&) {
              ::user::reopenCurrentPage();
              noticeThen(unblock ? "Player unblocked" : "Player blocked", options);
          })});
    return false;
}

bool addFavorite(const json& id, bool remove, Options options) {
    send(remove ? "api/unfavorite" : "api/favorite", {{"favorite_id", id}},
         {.onSuccess =
              [remove, options = std::move(options)](const json& reply) {
                  ::GameUtils::KillModal();
                  overwriteUser(field(reply, "data"));
                  // An unreadable result leaves the page's list as it was instead of putting a
                  // fallback in its place. Only the userlist page takes the new favorites, and it
                  // must get them before it is reopened.
                  const auto result = records::readMatchUserResult(field(reply, "data"));
                  if (result && globalRegistry.current_page_name == "userlist") {
                      (*currentParams())["users"] = result->favorites;
                  }
                  ::user::reopenCurrentPage();
                  noticeThen(remove ? "Favorite removed" : "Favorite added", options);
              },
          .onFailure =
              [](const json& reply) {
                  ::GameUtils::KillModal();
                  // Builds the standard handler and calls it at once: a reset for a lost reply,
                  // the error for anything else, with the dialog already closed.
                  resetWhenLost()(reply);
              }});
    return false;
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

// The automatic spin: one drag of the spinner from its start to its end.
void spinOnce(const engine::display::ObjectPtr& wheel) {
    for (auto phase : {engine::display::Phase::Began, engine::display::Phase::Moved,
                       engine::display::Phase::Ended}) {
        // All three events carry the same points, from (50, 120) to (60, 100), so the offset of 10
        // and -20 is there from the first event on.
        wheel->dispatch({.name = "touch",
                         .phase = phase,
                         .x = 60,
                         .y = 100,
                         .xStart = 50,
                         .yStart = 120,
                         .target = wheel});
    }
}

// Walks from the group to the shell to the wheel and gives null as soon as one is missing, which
// autoSpin takes as nothing to spin.
engine::display::ObjectPtr spinner() {
    auto group = state().wheel_group.lock();
    auto shell = group ? group->ref("wheel_shell") : nullptr;
    return shell ? shell->ref("wheel") : nullptr;
}

void autoSpin() {
    if (framework::debug::switchValue("debug_spins") != true ||
        globalRegistry.current_page_name != "play") {
        return;
    }
    // A wheel already marked active is left alone, so repeated passes do not drag it again.
    if (auto wheel = spinner(); wheel && field(wheel->data(), "active") != true) {
        spinOnce(wheel);
    }
}

void bringModalToFront() {
    if (!globalRegistry.modal_mode) {
        return;
    }
    // The mode can be set while the modal itself is gone, hence the second test.
    if (auto modal = globalRegistry.modal.lock()) {
        modal->toFront();
    }
}

}  // namespace

void updateTimers() {
    autoSpin();
    State& current = state();
    // Each request is cleared before it runs, so a failing one is not tried again every second.
    if (current.killGame && !current.spinning) {
        current.killGame = false;
        // The hook supplies the turn record; if it cannot be read, gameTurnResult sends nothing
        // and the request is used up all the same.
        gameTurnResult(callHook("game"), 1);
    }
    if (current.suspendGame && !current.spinning) {
        current.suspendGame = false;
        callHook("SuspendGame");
    }
    // Last, so that the modal also comes in front of whatever the steps above have just put on
    // show.
    bringModalToFront();
}

void gameSuspended() {
    ::user::openPage("mainpage", json::object());
}

}  // namespace carried::match::user
