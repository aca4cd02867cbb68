#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/store.hpp"

// The sibling match game's player model: the player record, the player fetch, the account and
// the social-network link. Its actions go through the second request sender with the session
// token, which, like the social network's access token, is kept in protected storage only.
namespace carried::match::user {

struct State {
    // The player record; null before the first fetch and after log-out.
    nlohmann::json info;
    // True from a successful sign-up on.
    bool isNew = false;
    bool debug_user = false;
    // The 1-in-30 draw that refreshes a stored picture.
    std::function<int()> draw;
    // The game on show, as the match game's screens set it: its record (`id`, `user_id1`,
    // `user_id2`, `user1_winnings`, `user2_winnings`) and its spinner's group, whose ref
    // `wheel_shell` holds the spinner `wheel` (data `active`; its touch listener drags it).
    nlohmann::json current_game;
    engine::display::Handle<engine::display::Group> wheel_group;
    // Requests of the match game's screens that the tick carries out once the spinner stops.
    bool killGame = false;
    bool suspendGame = false;
    bool spinning = false;
    // The paid edition; nothing sets it.
    bool premium_mode = false;
};
State& state();
// Back to a fresh start: no record, not new, the switches off.
void reset();

// The session token and the social network's access token, from protected storage.
std::optional<std::string> apiToken();
std::optional<std::string> facebookAccessToken();
// What the social-network layer hands over after its log-in; never kept in the record.
void setFacebookAccessToken(const std::string& token);

// Rebuilds the record from a whole-player result; false, changing nothing, for an absent one.
bool overwriteUser(const nlohmann::json& result);
// Where a game adds its own members; this one adds none.
void overwriteUserProjectSpecific(const nlohmann::json& result);

// The player fetch. A call while one runs starts nothing and returns false. Success and a
// missing reply rebuild the record (a missing one keeps it) and run the callback; a refusal drops
// the session token and opens "newuser".
bool getUser(std::function<void()> callback = {}, bool showIndicator = true);
// Reopens the page on show in place.
void refreshPage();
bool clientReset();

// The account: sign-up, log-in, log-out and the profile dialogs' submits.
bool signup();
bool login(std::function<void()> callback = {});
void logout(std::function<void()> callback = {});
bool resetPW();
struct Options {
    std::function<void()> onComplete;
};
bool setEmail(Options options = {});
bool setCellNumber(Options options = {});
bool setTwitter(Options options = {});
bool setPassword();
bool setUsername();
bool setTutorial(const nlohmann::json& value);

// The social network.
bool setFacebookInfo(const nlohmann::json& id, const nlohmann::json& name,
                     const nlohmann::json& email, Options options = {});
bool getFacebookFriends();
bool setFacebookFriends(const nlohmann::json& idList);
// Ids (as whole decimal digits) of the pictures already stored, to their file names; the others
// are downloaded and replace their placeholders as they arrive.
nlohmann::json getFacebookIcons(const nlohmann::json& list = nullptr);

// Matches and games. A refusal shows its error unless said otherwise.
// Against the player of the id; the number 0 plays the computer; byFacebookId takes a
// social-network id. Success opens "setcategory", a refusal "newgame" before its error.
bool createMatch(const nlohmann::json& targetUserId, bool byFacebookId = false);
// Success opens "play"; no reply opens "matchsummary" and reports the loss.
bool createGame(const nlohmann::json& matchId, const nlohmann::json& categoryId);
bool deleteMatch(const nlohmann::json& matchId);
// The player's winnings in the game on show so far, the cached ones included.
double getCurrentWinnings();
// Sends the turn of the game (`id`, `match_id`, `letters_revealed`, `current_cash_quant`,
// `tokens`, `coins_spent`). An ended match opens "matchsummary" and then the coin award (the hook
// `ShowCoinAwardModal` with `match_id`, the three `coin_thresholds` and `bonus_coins`);
// otherwise "interstitial", or "matchsummary" in the paid edition. A refusal opens
// "matchsummary" before its error. A turn without a game id is not sent.
bool gameTurnResult(const nlohmann::json& game, const nlohmann::json& outcome);
// Sends the messaging dialog's `message_content` (and its `avatar`); a refusal goes into the
// dialog's `error`.
bool sendMessage(const nlohmann::json& matchId, Options options = {});

// Categories and leaders. Lists reopen their page with the reply's data as `result` and
// `api_call` set, in the current page's params.
bool shuffleCategories(const nlohmann::json& matchId);
bool getCategories();
// With `bounce_to_match` in the current params the game starts at once; else "categories".
bool unlockCategory(const nlohmann::json& categoryId);
// Without params: the leader list last shown (`last_leader_type`, `last_leader_range` of
// appstate) at the current page's `offset`.
bool getLeaders(const nlohmann::json& params = nullptr);
bool getLeadertypes();

// Opponents and contacts.
struct FoundOptions {
    std::function<void(const nlohmann::json& player)> onComplete;
};
bool getRandomOpponent(FoundOptions options = {});
bool invitePhoneNumber(const nlohmann::json& name, const nlohmann::json& phone);
// Success closes the search dialog and hands over the player found; a refusal shows the
// dialog's field again with the error in its `response`.
void findUserByEmail(const std::string& email, std::function<void(const nlohmann::json&)> onFound);
void findUserByUsername(const std::string& username,
                        std::function<void(const nlohmann::json&)> onFound);
bool isBlocking(const nlohmann::json& id);
bool blockUser(const nlohmann::json& id, bool unblock, Options options = {});
bool addFavorite(const nlohmann::json& id, bool remove = false, Options options = {});

// The match game's one-second tick: the automatic spin under debug_spins, then the ending (the
// turn of the hook `game`, outcome 1) or suspending (the hook `SuspendGame`) of the game asked
// for, each once, after the spinner has stopped.
void updateTimers();
// What `SuspendGame` of the hook table calls once it has put the game aside: opens "mainpage".
void gameSuspended();

// Settings. The two toggles send the opposite of the record's flag and reopen the page.
bool updateNotifications(const std::string& method, const std::string& type, bool off);
bool toggleRandomMatchup();
bool toggleNotifications();
// Sound off (`audio_disabled` of appstate) and on again, kept on the device.
bool toggleAudio();
bool toggleSound();

// The store's transaction listener. A purchase is finished with the store once the server has
// credited or refused it; any other transaction at once.
void transactionCallback(const engine::store::Transaction& transaction);
void addPremium(const engine::store::Transaction& transaction, const std::string& platform);

}  // namespace carried::match::user

namespace carried::match::UserUtils {

struct GetUserInfoOptions {
    // Runs with the reply of every fetch that was not refused.
    std::function<void(const nlohmann::json& reply)> callback;
    bool show_indicator = true;
    // Runs after a refusal has signed the player out.
    std::function<void()> onRefused;
};
// Sends "api/user_info". No reply: the error is reported and "Connection Troubles" offers a retry.
void GetUserInfo(GetUserInfoOptions options);

}  // namespace carried::match::UserUtils
