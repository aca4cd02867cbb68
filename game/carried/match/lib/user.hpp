#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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
