/*
 * Keeps the player's record, one JSON value in state().info, in step with the server and runs the
 * account's actions. An action takes its input from the form, the record or its arguments and goes
 * out through requests::send, which adds the session token and the id. Most successes lead to
 * overwriteUser, which merges the reply into the record and sets the badge. The tokens live in
 * secure storage, apart from the record, so a new session's token must be stored before later
 * actions can carry it. The picture look-up takes its ids from a given list or from that same
 * record.
 */
#include "carried/match/lib/user.hpp"

#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib/game-utils/frame.hpp"
#include "carried/match/lib/user-requests.hpp"
#include "engine/base64.hpp"
#include "engine/runtime.hpp"
#include "engine/secure.hpp"
#include "engine/system.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/match.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/servercommunication-utils.hpp"
#include "runtime/text-pieces.hpp"

namespace carried::match::user {

using nlohmann::json;
using requests::encoded;
using requests::formText;
using requests::noticeOf;
using requests::rebuilt;
using requests::send;

namespace {

constexpr const char* kApiTokenKey = "api_token";
// This name is also the member that copyAccount looks for in a reply, so the storage key and the
// server's member name have to stay equal.
constexpr const char* kFacebookTokenKey = "facebook_access_token";

std::optional<std::string> stored(const char* key) {
    return engine::secure::current().get(key);
}

// An empty token is ignored, so it can never wipe a stored one; clearing takes an explicit remove,
// as in forgetApiToken.
void keep(const char* key, const std::string& token) {
    if (!token.empty()) {
        engine::secure::current().set(key, token);
    }
}

// A null or a number is passed over as well, which leaves the stored token in place.
void keep(const char* key, const json& token) {
    if (token.is_string()) {
        keep(key, token.get_ref<const std::string&>());
    }
}

// The reply's data as the reader finds it; an odd one reads as no members.
records::MatchUserResult resultOf(const json& reply) {
    return records::readMatchUserResult(field(reply, "data")).valueOr();
}

// The token of a sign-up, log-in or social link goes to protected storage only.
void keepApiToken(const json& reply) {
    keep(kApiTokenKey, resultOf(reply).api_token);
}

void forgetApiToken() {
    engine::secure::current().remove(kApiTokenKey);
}

void errorIntoForm(const json& reply) {
    if (::user::hasErrorText(reply)) {
        ::GameUtils::ShowFormError(DialogFormKeys::error, reply["error"]);
    }
}

// A failed input check: the text in the form, the dialog open, nothing sent.
bool refuseInForm(const std::string& text) {
    ::GameUtils::SetFormText(DialogFormKeys::error, text);
    ::GameUtils::ToggleActivityIndicator(false);
    return false;
}

}  // namespace

namespace requests {

// Every action of this model: the second sender, with the session token and the record's id,
// and no quiet refetch of the live player after a lost reply.
void send(const std::string& action, json params, ::user::ActionSteps steps) {
    // Written over whatever the caller put under the same name. With no stored token, as before a
    // first log-in, the member is simply left out.
    if (auto token = apiToken()) {
        params["api_token"] = *token;
    }
    if (std::optional<records::Id> id = records::readMatchPlayerRecord(state().info).id) {
        params["user_id"] = *id;
    }
    // GetUserInfo brings its own sender to keep the raw reply text; the other actions here get
    // this default one.
    if (!steps.send) {
        steps.send = [](const std::string& name, const json& sent, auto done) {
            ServerCommunicationUtils::ExecuteServerAction(name, sent, std::move(done));
        };
    }
    steps.refetchWhenLost = false;
    ::user::runAction(action, params, std::move(steps));
}

std::function<void(const json&)> rebuilt(std::function<void(const json&)> then) {
    return [then = std::move(then)](const json& reply) {
        // The record is rebuilt before the caller's step runs, so a page that the step reopens
        // draws from the new state.
        overwriteUser(field(reply, "data"));
        if (then) {
            then(reply);
        }
    };
}

std::optional<std::string> formText(const std::string& key) {
    return ::GameUtils::FormText(key);
}

void noticeOf(const json& value) {
    // The type is checked first because get<std::string> throws on a value that is not a string.
    if (value.is_string()) {
        noticeOf(std::optional<std::string>(value.get<std::string>()));
    }
}

void noticeOf(const std::optional<std::string>& text) {
    if (text && !text->empty()) {
        ::GameUtils::ShowNotice(*text);
    }
}

std::string encoded(const std::optional<std::string>& text) {
    return engine::base64::encodeUrlSafe(text.value_or(""));
}

}  // namespace requests

State& state() {
    static State modelState;
    // The draw is filled in whenever it is empty, so a state fresh from reset gets one at its next
    // use, while one set from outside stays.
    if (!modelState.draw) {
        modelState.draw = [] {
            // Static, so it is seeded once and its sequence runs on through a reset. The draw is a
            // whole number from 1 to 30, both ends included.
            static std::mt19937 generator{std::random_device{}()};
            return std::uniform_int_distribution<int>(1, 30)(generator);
        };
    }
    return modelState;
}

// Clears the record and the flags kept beside it, but not secure storage: both tokens survive.
void reset() {
    state() = State{};
}

std::optional<std::string> apiToken() {
    return stored(kApiTokenKey);
}

std::optional<std::string> facebookAccessToken() {
    return stored(kFacebookTokenKey);
}

void setFacebookAccessToken(const std::string& token) {
    keep(kFacebookTokenKey, token);
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

// Merges rather than replaces: a member that the account does not name keeps its earlier value.
// The Facebook token is diverted to secure storage and never enters the record.
void copyAccount(json& record, const json& account) {
    for (const auto& [key, value] : account.items()) {
        if (key == kFacebookTokenKey) {
            keep(kFacebookTokenKey, value);
        } else {
            record[key] = value;
        }
    }
}

void copyLists(json& record, const records::MatchUserResult& result) {
    record["blocks"] = result.blocks;
    record["bundle_categories"] = result.bundle_categories;
    record["bundle_offer_percent"] = result.bundle_offer_percent;
    record["bundle_offer_price"] = result.bundle_offer_price;
    record["categories"] = result.categories;
    record["unlocked_category_ids"] = result.unlocked_category_ids;
    record["favorites"] = result.favorites;
}

// Replaces or adds just the named matches, each entry as a whole. With 5 and 7 held and 7 and 9
// changed, the record ends with the old 5, the new 7 and 9.
void mergeMatches(json& record, const json& changed) {
    rdump(changed);
    print("PARTIAL user_result.matches_changed update");
    json& matches = record["matches"];
    // Entries are keyed by match id, so a list held in another form, such as an array, is dropped
    // for an empty object.
    if (!matches.is_object()) {
        matches = json::object();
    }
    if (!changed.is_object()) {
        return;
    }
    for (const auto& [id, entry] : changed.items()) {
        print((matches.contains(id) ? "Updating match id: " : "New match id: ") + id);
        matches[id] = entry;
    }
}

void copyFlags(json& record, const records::MatchUserResult& result) {
    // The known flags are erased first, so one that the reply leaves out goes off instead of
    // lingering from an earlier reply.
    for (const std::string& flag : records::matchRecordFlags()) {
        record.erase(flag);
    }
    for (const auto& [flag, value] : result.flags) {
        record[flag] = value;
    }
    if (result.interstitial_url) {
        record["interstitial_url"] = *result.interstitial_url;
    }
}

// Between games the next game's starter is to play (the same value: 7 and "7" differ); during a
// game, the player whose turn it is (compared as text).
int matchesToPlay(const records::MatchPlayerRecord& player) {
    // Without an id there is nobody to compare with, and a missing id on both sides could
    // otherwise pass for a match.
    if (!player.id) {
        return 0;
    }
    // Each comparison adds 1 or 0. A running game on the player's turn, one on the opponent's turn
    // and a finished one that the player starts next give 2.
    int count = 0;
    for (const records::MatchEntry& entry : player.matches) {
        if (entry.current_game) {
            count += entry.current_game->current_user_id == player.id;
        } else {
            count += entry.match.next_game_starting_user_id == player.id &&
                     entry.match.next_game_starting_user_id_is_text == player.id_is_text;
        }
    }
    return count;
}

}  // namespace

// Null data leaves the record untouched and returns false. Otherwise the order of the steps
// matters, since later ones write over members of the same name.
bool overwriteUser(const json& data) {
    if (data.is_null()) {
        return false;
    }
    if (state().debug_user) {
        json shown = data;
        // Only the printed copy loses the token; the data itself is still read in full below.
        shown.erase("api_token");
        rdump(shown, "Server User Result");
    }
    const records::MatchUserResult result = records::readMatchUserResult(data).valueOr();
    json& record = state().info;
    // The record is null after a log-out, so it is made an object before members are set.
    if (!record.is_object()) {
        record = json::object();
    }
    record["data"] = result.userdata;
    // The account's members go in before the lists, matches and flags, so an account member that
    // shares a name with one of those cannot displace it.
    copyAccount(record, result.user);
    copyLists(record, result);
    // A partial update takes precedence: when matches_changed is present, the reply's full list is
    // not looked at.
    if (result.matches_changed) {
        mergeMatches(record, *result.matches_changed);
    } else {
        print("FULL user_result.matches update");
        record["matches"] = result.matches;
    }
    record["last_update"] = adjusted_os_time();
    copyFlags(record, result);
    overwriteUserProjectSpecific(data);
    // Checked after the project's own step, so whatever that leaves behind, the count below and
    // later readers find a container.
    if (!record["matches"].is_object() && !record["matches"].is_array()) {
        record["matches"] = json::object();
    }
    // Counted from the merged record, not from the reply, so after a partial update the matches
    // that did not change still count.
    engine::system::current().setBadge(matchesToPlay(records::readMatchPlayerRecord(record)));
    if (state().debug_user) {
        rdump(record);
    }
    return true;
}

// An empty step. overwriteUser calls it once the shared members are in and before the matches are
// checked and the badge is set.
void overwriteUserProjectSpecific(const json&) {}

}  // namespace carried::match::user

namespace carried::match::UserUtils {

using nlohmann::json;

namespace {

void printTimes(const json& reply) {
    if (!debug_time) {
        return;
    }
    const std::optional<double> serverTime = user::resultOf(reply).server_time;
    if (!serverTime) {
        return;
    }
    const auto osTime = engine::runtime().clock().osTime();
    dump(numberValue(*serverTime), "SERVER TIME");
    dump(osTime, "OS TIME");
    dump(adjusted_os_time(), "ADJUSTED OS TIME");
    // Above zero when the device's clock runs ahead: 1050 on the device against 1000 from the
    // server prints 50.
    dump(static_cast<double>(osTime) - *serverTime, "TIME DELTA");
}

// Where the JSON string starting at `at` (its opening quote) ends, past its closing quote; the
// text's end for a string cut short.
std::size_t stringEnd(const std::string& text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string. For "a\"b" starting at 0 the closing quote is at 5 and the result is 6.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

// Where the member's value starting at `at` ends: a string, or a bare word up to the next mark.
std::size_t valueEnd(const std::string& text, std::size_t at) {
    if (at < text.size() && text[at] == '"') {
        return stringEnd(text, at);
    }
    std::size_t end = text.find_first_of(",{}[]\" \t\r\n", at);
    return end == std::string::npos ? text.size() : end;
}

// The reply's text fit for the console. An unsigned or cut-short reply may still carry a player
// record or echo the request: every secret member's value and the session token are masked. Read
// by hand, as the text need not be whole JSON.
std::string withSecretsMasked(const std::string& text) {
    // Copies the text piece by piece, treating each string as a possible member name. If api_token
    // counts as secret, {"api_token":"ab","x":1} comes out as {"api_token":"********","x":1}.
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        std::size_t nameEnd = stringEnd(text, i);
        // The 2 takes off both quotes. For a lone quote at the text's end the length wraps round
        // to a huge count, which substr cuts down to the empty text.
        std::string name = text.substr(i + 1, nameEnd - i - 2);
        out.append(text, i, nameEnd - i);
        i = nameEnd;
        std::size_t colon = text.find_first_not_of(" \t\r\n", i);
        // A string with no colon after it is a value, not a name. It has already been copied, so
        // the walk goes on right behind it.
        if (colon == std::string::npos || text[colon] != ':' || !isSecretKey(name)) {
            continue;
        }
        std::size_t value = text.find_first_not_of(" \t\r\n", colon + 1);
        // A text cut off right after the colon still gets its mask, and the walk then ends.
        value = value == std::string::npos ? text.size() : value;
        out.append(text, i, value - i);
        out += "\"********\"";
        // Jumps over the real value without copying it.
        i = valueEnd(text, value);
    }
    // A second pass catches the token under ordinary names or within other text. The check for an
    // empty token is needed because an empty search text is found at every position, and the loop
    // would never end.
    if (const std::optional<std::string> token = user::apiToken(); token && !token->empty()) {
        for (auto at = out.find(*token); at != std::string::npos; at = out.find(*token, at)) {
            out.replace(at, token->size(), "********");
        }
    }
    return out;
}

// The report names the page only; the session token never goes into it.
void connectionTroubles(const json& reply, const std::string& replyText) {
    if (debug_devmode) {
        rdump(reply, "user_info_result");
        dump(withSecretsMasked(replyText), "user_info_response");
    }
    std::string text = "..User Info.. ";
    if (!globalRegistry.current_page_name.empty()) {
        text += " page - " + globalRegistry.current_page_name;
    }
    // The exception is built and handed to the handler, not thrown, so control goes on to the
    // dialog.
    exception_handler(std::make_exception_ptr(std::runtime_error(text)));
    ::GameUtils::ShowConfirmationModal(
        "Connection Troubles", "Please connect to the internet, or try again in a few moments",
        "Retry", [](const engine::display::TouchEvent&) { user::clientReset(); });
}

}  // namespace

// A reply ends in one of three ways. Success runs the callback; a lost reply shows the retry
// dialog and runs the callback too; a refusal drops the session token, opens the newuser page and
// runs onRefused in place of the callback.
void GetUserInfo(GetUserInfoOptions options) {
    // Shared because the success and failure steps both need the options, and both outlive this
    // call.
    auto shared = std::make_shared<GetUserInfoOptions>(std::move(options));
    auto answered = [shared](const json& reply) {
        printTimes(reply);
        if (shared->callback) {
            shared->callback(reply);
        }
    };
    auto replyText = std::make_shared<std::string>();
    auto failed = [shared, answered, replyText](const json& reply) {
        if (::user::noUsableReply(reply)) {
            connectionTroubles(reply, *replyText);
            // Callers hear of a lost reply as well, which lets getUser release its running flag.
            answered(reply);
            return;
        }
        printTimes(reply);
        // The refused token is dropped at once, so later actions no longer carry it.
        user::forgetApiToken();
        ::user::openPage("newuser", json::object());
        if (shared->onRefused) {
            shared->onRefused();
        }
    };
    // The text as it came, for the console after a reply that could not be used.
    auto keepText = [replyText](const std::string& name, const json& sent, auto done) {
        ServerCommunicationUtils::ExecuteServerAction(
            name, sent, [replyText, done](const engine::network::Response& event) {
                *replyText = event.text;
                done(event);
            });
    };
    user::send("api/user_info", json::object(),
               {.onSuccess = answered,
                .onFailure = failed,
                .indicator = shared->show_indicator,
                .send = keepText});
}

}  // namespace carried::match::UserUtils

namespace carried::match::user {

namespace {

void startOfferWall() {
    const auto& slot = hooks().find("offerwall.init_user_id");
    // The hook may be unregistered or empty, and after a failed first fetch the record may not be
    // an object; in each case nothing is called.
    if (slot != hooks().end() && slot->second && state().info.is_object()) {
        const std::optional<records::Id> id = records::readMatchPlayerRecord(state().info).id;
        callHook("offerwall.init_user_id", id ? json(*id) : json());
    }
}

void openSplash() {
    ::user::openPage("splash", {{"status", "Loading"}});
}

}  // namespace

// One fetch at a time: a second caller would rebuild the record from an older reply.
bool getUser(std::function<void()> callback, bool showIndicator) {
    bool& running = globalRegistry.active_fetches["get_user"];
    // A call turned away here gets false, and its callback is dropped, not queued.
    if (running) {
        return false;
    }
    running = true;
    UserUtils::GetUserInfo(
        {.callback =
             [callback = std::move(callback)](const json& reply) {
                 // Released before the callback, so that the callback may start another fetch.
                 globalRegistry.active_fetches["get_user"] = false;
                 overwriteUser(field(reply, "data"));
                 startOfferWall();
                 // Runs after a lost reply too. Null data then leaves the record as it was, so the
                 // callback must not take the record for fresh.
                 if (callback) {
                     callback();
                 }
             },
         .show_indicator = showIndicator,
         // A refused fetch is over too: the sign-up or log-in that follows fetches again.
         .onRefused = [] { globalRegistry.active_fetches["get_user"] = false; }});
    // True says that a fetch was started, not that it succeeded.
    return true;
}

void refreshPage() {
    ::user::refreshPage();
}

bool clientReset() {
    ::user::clientReset();
    return true;
}

bool signup() {
    std::string action = "api/user_create_noinfo";
    json params = json::object();
    // With a form open, the email and password create an account or log in to one; without a form,
    // the account is made with no details.
    if (globalRegistry.form) {
        action = "api/user_login_or_create_email";
        params = {{"email", formText("email").value_or("")},
                  {"password", encoded(formText("password"))}};
    }
    send(action, params,
         {.onSuccess = rebuilt([](const json& reply) {
              // Stored before a page opens, so the requests that follow can carry the new
              // session's token.
              keepApiToken(reply);
              state().isNew = true;
              for (const char* key : {"email", "password"}) {
                  if (auto input = ::GameUtils::FormInput(key)) {
                      input->removeSelf();
                  }
              }
              // A reply that names a current match leads straight to choosing that match's
              // category; otherwise the splash page opens.
              if (std::optional<records::Id> match = resultOf(reply).cur_match_id) {
                  ::user::openPage("setcategory", {{"match_id", *match}});
              } else {
                  openSplash();
              }
          }),
          .onFailure = [](const json& reply) { noticeOf(field(reply, "error")); }});
    return false;
}

bool login(std::function<void()> callback) {
    auto email = formText("email_login");
    auto password = formText("password");
    // Lengths are minimums, checked before anything is sent: an email of three characters is
    // refused here and one of four goes to the server.
    if (!email || email->size() < 4) {
        return refuseInForm("Email is required");
    }
    if (!password || password->size() < 3) {
        return refuseInForm("Enter a password");
    }
    auto loginMessage = [](const json& reply) { noticeOf(resultOf(reply).login_message); };
    send("api/user_login_email", {{"email", *email}, {"password", encoded(password)}},
         {.onSuccess =
              [callback = std::move(callback), loginMessage](const json& reply) {
                  // Closed now rather than a moment later, which would close the notice below.
                  ::GameUtils::KillModal();
                  // The token comes first and the record next, so the callback finds both in
                  // place.
                  keepApiToken(reply);
                  overwriteUser(field(reply, "data"));
                  if (callback) {
                      callback();
                  }
                  // A page change closes an open notice, so the log-in message waits until after
                  // it.
                  openSplash();
                  loginMessage(reply);
              },
          .onFailure =
              [loginMessage](const json& reply) {
                  loginMessage(reply);
                  errorIntoForm(reply);
              }});
    return false;
}

// Works on the device alone and sends nothing. The Facebook token stays in storage, and the
// callback runs once the session is gone.
void logout(std::function<void()> callback) {
    forgetApiToken();
    state().info = nullptr;
    if (callback) {
        callback();
    }
}

bool resetPW() {
    // The reply only supplies a message to show; it does not pass through overwriteUser, so the
    // record stays as it is.
    send("api/reset_password", {{"email", formText("email_address").value_or("")}},
         {.onSuccess =
              [](const json& reply) {
                  ::GameUtils::KillModal();
                  noticeOf(resultOf(reply).message);
              },
          .onFailure = errorIntoForm});
    return false;
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

// Form key and parameter are given apart because they can differ: setEmail reads email_address and
// sends email. The text is not checked here, and a missing one goes out empty; an error text in a
// refusal lands in the form.
bool sendField(const std::string& action, const std::string& formKey, const std::string& param,
               Options options) {
    send(action, {{param, formText(formKey).value_or("")}},
         {.onSuccess = rebuilt([options = std::move(options)](const json&) {
              if (options.onComplete) {
                  options.onComplete();
              }
          }),
          .onFailure = errorIntoForm});
    return false;
}

std::optional<std::string> passwordProblem(const std::optional<std::string>& password,
                                           const std::optional<std::string>& confirm) {
    // An empty confirmation stops here, but a missing one is not equal to "" and falls through to
    // the mismatch below. The length comes last, so "ab" entered twice is reported as too short.
    if (!password || password->empty() || confirm == "") {
        return "Please enter a password";
    }
    if (password != confirm) {
        return "The passwords do not match";
    }
    if (password->size() < 3) {
        return "That password is too short";
    }
    return std::nullopt;
}

// Accepts 3 to 20, both included, counted in bytes: an accented letter in UTF-8 counts as two.
std::optional<std::string> usernameProblem(const std::optional<std::string>& name) {
    if (!name || name->size() < 3) {
        return "That username is too short";
    }
    if (name->size() > 20) {
        return "That username is too long";
    }
    return std::nullopt;
}

}  // namespace

bool setEmail(Options options) {
    return sendField("api/set_email", "email_address", "email", std::move(options));
}

bool setCellNumber(Options options) {
    return sendField("api/set_cell_number", "cell_number", "cell_number", std::move(options));
}

bool setTwitter(Options options) {
    return sendField("api/set_twitter", "twitter_username", "twitter_username", std::move(options));
}

bool setPassword() {
    auto password = formText("password");
    if (auto problem = passwordProblem(password, formText("password_confirm"))) {
        ::user::showCentredFormError(*problem);
        return true;
    }
    ::GameUtils::KillModal();
    send("api/set_password", {{"password", encoded(password)}},
         {.onSuccess = rebuilt([](const json&) { ::GameUtils::ShowNotice("Password changed"); })});
    return true;
}

bool setUsername() {
    auto name = formText("username");
    // A missing name counts as too short, so past this check *name has a value.
    if (auto problem = usernameProblem(name)) {
        ::user::showCentredFormError(*problem);
        return true;
    }
    ::GameUtils::KillModal();
    // An unchanged name just closes the dialog; no request or notice follows.
    if (records::readMatchPlayerRecord(state().info).username == *name) {
        return true;
    }
    // The page first: its change closes any modal, the notice among them.
    send("api/set_username", {{"username", *name}},
         {.onSuccess = rebuilt([](const json&) {
              ::user::reopenCurrentPage();
              ::GameUtils::ShowNotice("Username changed");
          })});
    return true;
}

bool setTutorial(const json& value) {
    // True becomes 1 and false 0; other values go through num, so the server gets a number in
    // either case.
    const double number = value.is_boolean() ? (value.get<bool>() ? 1 : 0) : num(value);
    send("api/set_tutorial", {{"value", numberValue(number)}},
         {.onSuccess = rebuilt([](const json&) { ::user::reopenCurrentPage(); }),
          .indicator = false});
    return true;
}

bool setFacebookInfo(const json& id, const json& name, const json& email, Options options) {
    const records::MatchPlayerRecord record = records::readMatchPlayerRecord(state().info);
    auto sameText = [](const json& given, const std::optional<std::string>& held) {
        // A null matches only when nothing is held, whereas an empty text also matches a missing
        // one. A value that is neither null nor text counts as changed.
        return given.is_null() ? !held : (given.is_string() && given == held.value_or(""));
    };
    // All three must be unchanged to skip the request; one new name is enough to send the id, name
    // and email again.
    if (records::readSocialId(id) == record.facebook_id && sameText(name, record.facebook_name) &&
        sameText(email, record.facebook_email)) {
        return false;
    }
    auto token = facebookAccessToken();
    send("api/user_connect_facebook",
         {{"facebook_id", id},
          {"facebook_name", name},
          {"facebook_email", email},
          {"facebook_access_token", token ? json(*token) : json()}},
         {.onSuccess = rebuilt([options = std::move(options)](const json& reply) {
              // The reply to a link may bring a new session token, which replaces the stored one
              // before the caller's step runs.
              keepApiToken(reply);
              if (options.onComplete) {
                  options.onComplete();
              }
          })});
    // False comes back whether or not a request was sent; onComplete, which runs only after a
    // success, is the sign that the link was made.
    return false;
}

bool getFacebookFriends() {
    if (!records::readMatchPlayerRecord(state().info).has_fb_token) {
        return false;
    }
    print("CLIENT: Friend fetch");
    FacebookUtils::Action("me/friends", {.data = {{"fields", "installed,name"}}});
    return true;
}

bool setFacebookFriends(const json& idList) {
    // Both steps are empty on purpose of silence: neither answer changes the record or shows
    // anything.
    send("api/facebook_friends_playing", {{"friend_fb_ids", idList}},
         {.onSuccess = [](const json&) {}, .onFailure = [](const json&) {}, .indicator = false});
    return false;
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

namespace kit = carried::framework::GameUtils;

// A whole decimal number, never an exponent form (1e15 is sixteen digits); nothing for a value
// that is not a number of zero or more.
std::optional<std::string> pictureId(const json& value) {
    std::optional<double> number = tonumber(value);
    if (!number || *number < 0) {
        return std::nullopt;
    }
    char text[64];
    // The format pads short numbers with blanks to 18 places, which trim takes off: 42 becomes
    // sixteen blanks and "42", then "42".
    std::snprintf(text, sizeof text, "%18.0f", *number);
    return trim(text);
}

void collect(std::set<std::string>& ids, const std::string& socialId) {
    if (!socialId.empty()) {
        if (auto id = pictureId(socialId)) {
            // Ids are stored in their normal decimal form, so an opponent met in several matches
            // gives one entry and one look-up.
            ids.insert(*id);
        }
    }
}

std::set<std::string> pictureIds(const json& list) {
    std::set<std::string> ids;
    // A given list is used alone, even when empty. Without one, the ids are those of the opponents
    // in the record's matches and the player's own.
    if (list.is_array() || list.is_object()) {
        for (const records::MatchPlayer& player : records::readMatchPlayers(list)) {
            // fb_id goes first, and facebook_id stands in only when it is empty.
            collect(ids, player.fb_id.empty() ? player.facebook_id : player.fb_id);
        }
        return ids;
    }
    const records::MatchPlayerRecord record = records::readMatchPlayerRecord(state().info);
    for (const records::MatchEntry& entry : record.matches) {
        collect(ids, entry.opponent_user.facebook_id);
    }
    collect(ids, record.facebook_id);
    return ids;
}

}  // namespace

// Returns only the pictures already stored and not due for a refresh; the others are fetched and
// left out of this result. With 5 stored and drawing 4, 6 stored and drawing 13, and 7 not stored,
// the result holds 5 while 6 and 7 are fetched.
json getFacebookIcons(const json& list) {
    ::GameUtils::ToggleActivityIndicator(true);
    json shown = json::object();
    for (const std::string& id : pictureIds(list)) {
        std::optional<std::string> file = kit::StoredFBIcon(id);
        // Drawn anew for each id. One value in thirty sends a stored picture to be fetched again,
        // so the stored ones are renewed a few at a time.
        const int draw = state().draw();
        if (file && draw != 13) {
            shown[id] = *file;
            continue;
        }
        if (file && debug_devmode) {
            print("Refreshing - " + id);
            print(std::to_string(draw));
        }
        // The second argument tells whether a stored file exists, which sets a refresh apart from
        // a first fetch.
        kit::FetchFBIcon(id, file.has_value());
    }
    ::GameUtils::ToggleActivityIndicator(false);
    return shown;
}

}  // namespace carried::match::user
