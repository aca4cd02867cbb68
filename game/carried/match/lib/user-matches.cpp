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
#include "runtime/registry.hpp"

namespace carried::match::user {

using nlohmann::json;
using requests::rebuilt;
using requests::send;

namespace {

using OnReply = std::function<void(const json&)>;

void openMatchPage(const std::string& page, const json& matchId) {
    ::user::openPage(page, {{"match_id", matchId}});
}

// The current page's params, made a record when there are none, so a list page reopens with
// what its caller left in them.
PageParams currentParams() {
    if (!globalRegistry.current_page_params || !globalRegistry.current_page_params->is_object()) {
        globalRegistry.current_page_params = std::make_shared<json>(json::object());
    }
    return globalRegistry.current_page_params;
}

void openWithResult(const std::string& page, const json& reply) {
    PageParams params = currentParams();
    (*params)["result"] = field(reply, "data");
    (*params)["api_call"] = true;
    GamePages::ChangePage(page, params);
}

// A lost reply resets the client; any other failure takes its own steps.
OnReply resetWhenLost(OnReply refused = ::user::showReplyError) {
    return [refused = std::move(refused)](const json& reply) {
        if (::user::noUsableReply(reply)) {
            user::clientReset();
        } else if (refused) {
            refused(reply);
        }
    };
}

bool sameNumber(const json& a, const json& b) {
    auto first = tonumber(a);
    auto second = tonumber(b);
    return first && second && *first == *second;
}

void reportLostGame() {
    std::string text = "..Create Game.. ";
    text += " page - " + globalRegistry.current_page_name;
    exception_handler(std::make_exception_ptr(std::runtime_error(text)));
}

}  // namespace

bool createMatch(const json& targetUserId, bool byFacebookId) {
    json params = json::object();
    if (targetUserId.is_number() && num(targetUserId) == 0) {
        params["mode"] = "computer";
    } else {
        params["target_user_id"] = targetUserId;
    }
    if (byFacebookId) {
        params["mode"] = "facebook_id";
    }
    send("api/create_match", params,
         {.onSuccess = rebuilt([](const json& reply) {
              openMatchPage("setcategory", field(field(reply, "data"), "cur_match_id"));
          }),
          .onFailure = [](const json& reply) {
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
              const json& data = field(reply, "data");
              ::user::openPage("play", {{"match_id", field(data, "cur_match_id")},
                                        {"game_id", field(data, "cur_game_id")}});
          }),
          .onFailure = [matchId](const json& reply) {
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

double getCurrentWinnings() {
    const json& game = state().current_game;
    const json& saved = field(field(appstate, "game_state"), textForm(field(game, "id")));
    const double cached = num(field(saved, "cached_winnings"), 0);
    const json& first = field(game, "user_id1");
    if (first.is_null() && field(game, "user_id2").is_null()) {
        return cached;
    }
    const bool isFirst = sameNumber(field(state().info, "id"), first);
    return cached + num(field(game, isFirst ? "user1_winnings" : "user2_winnings"), 0);
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

json lettersRevealed(const json& letters) {
    std::set<std::string> distinct;
    if (letters.is_array()) {
        for (const json& letter : letters) {
            distinct.insert(textForm(letter));
        }
    }
    if (distinct.empty()) {
        return nullptr;
    }
    std::string joined;
    for (const std::string& letter : distinct) {
        joined += (joined.empty() ? "" : ",") + letter;
    }
    return joined;
}

json turnWinnings(const json& game) {
    if (const json& total = field(game, "current_cash_quant"); !total.is_null()) {
        return numberValue(num(total) - getCurrentWinnings());
    }
    return field(game, "tokens");
}

// Any `match_ended` but false ends the match, 0 included.
bool matchEnded(const json& data) {
    const json& ended = field(data, "match_ended");
    return !ended.is_null() && ended != false;
}

void afterTurn(const json& matchId, const json& data) {
    if (matchEnded(data)) {
        openMatchPage("matchsummary", matchId);
        callHook("ShowCoinAwardModal",
                 {{"match_id", matchId},
                  {"coin_thresholds",
                   json::array({field(data, "coin_threshold_1"), field(data, "coin_threshold_2"),
                                field(data, "coin_threshold_3")})},
                  {"bonus_coins", field(data, "bonus_coins")}});
    } else if (state().premium_mode) {
        openMatchPage("matchsummary", matchId);
    } else {
        openMatchPage("interstitial", matchId);
    }
}

}  // namespace

bool gameTurnResult(const json& game, const json& outcome) {
    const json matchId = field(game, "match_id");
    const json& spent = field(game, "coins_spent");
    json params = {{"game_id", field(game, "id")},
                   {"letters_revealed", lettersRevealed(field(game, "letters_revealed"))},
                   {"outcome", outcome},
                   {"winnings", turnWinnings(game)},
                   {"coins_spent", spent.is_null() ? json(0) : spent},
                   {"serialized", json::array().dump()}};
    send("api/game_turn_result", params,
         {.onSuccess =
              rebuilt([matchId](const json& reply) { afterTurn(matchId, field(reply, "data")); }),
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
                  overwriteUser(field(reply, "data"));
                  if (options.onComplete) {
                      options.onComplete();
                  }
              },
          .onFailure = resetWhenLost([](const json& reply) {
              if (globalRegistry.form && ::user::hasErrorText(reply)) {
                  print(reply["error"].get<std::string>());
                  ::GameUtils::SetFormText("error", reply["error"]);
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
    if (params.is_null()) {
        sent = {{"type", field(appstate, "last_leader_type")},
                {"dayrange", field(appstate, "last_leader_range")},
                {"offset", field(*currentParams(), "offset")}};
    }
    send("api/leaders", sent,
         {.onSuccess = rebuilt([](const json& reply) { openWithResult("leaders", reply); })});
    return true;
}

bool getLeadertypes() {
    send("api/user_bests", json::object(),
         {.onSuccess = rebuilt([](const json& reply) { openWithResult("leadertypes", reply); }),
          .onFailure = resetWhenLost(nullptr)});
    return false;
}

bool getRandomOpponent(FoundOptions options) {
    send("api/get_random_user", json::object(),
         {.onSuccess = rebuilt([options = std::move(options)](const json& reply) {
              if (options.onComplete) {
                  options.onComplete(field(field(reply, "data"), "random_user"));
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
    if (auto field = ::GameUtils::FormInput("search_friends")) {
        field->setVisible(true);
    }
    ::GameUtils::SetFormText("response", reply["error"]);
}

void findUser(const std::string& action, const std::string& key, const std::string& value,
              std::function<void(const json&)> onFound) {
    send(action, {{key, value}},
         {.onSuccess =
              [onFound = std::move(onFound)](const json& reply) {
                  ::GameUtils::KillModal();
                  if (onFound) {
                      onFound(field(field(reply, "data"), "search_user"));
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

bool isBlocking(const json& id) {
    const json& blocks = field(state().info, "blocks");
    if (!blocks.is_array() && !blocks.is_object()) {
        return false;
    }
    for (const json& block : blocks) {
        if (sameNumber(field(block, "blockid"), id)) {
            return true;
        }
    }
    return false;
}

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
                  if (globalRegistry.current_page_name == "userlist") {
                      (*currentParams())["users"] = state().info["favorites"];
                  }
                  ::user::reopenCurrentPage();
                  noticeThen(remove ? "Favorite removed" : "Favorite added", options);
              },
          .onFailure =
              [](const json& reply) {
                  ::GameUtils::KillModal();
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
        wheel->dispatch({.name = "touch",
                         .phase = phase,
                         .x = 60,
                         .y = 100,
                         .xStart = 50,
                         .yStart = 120,
                         .target = wheel});
    }
}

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
    if (auto wheel = spinner(); wheel && field(wheel->data(), "active") != true) {
        spinOnce(wheel);
    }
}

void bringModalToFront() {
    if (!globalRegistry.modal_mode) {
        return;
    }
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
        gameTurnResult(callHook("game"), 1);
    }
    if (current.suspendGame && !current.spinning) {
        current.suspendGame = false;
        callHook("SuspendGame");
    }
    bringModalToFront();
}

void gameSuspended() {
    ::user::openPage("mainpage", json::object());
}

}  // namespace carried::match::user
