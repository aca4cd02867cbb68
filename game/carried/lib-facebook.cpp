/*
 * Runs one Facebook request as a chain of log-in, profile and target request, driven by the events
 * that reach callback. Action stores the chain and logs in; the session event picks the first
 * request, and each good answer either moves on to the target or ends the chain. The chain and the
 * user record are the shared state: an empty facebook_id in the record is what brings the profile
 * request in.
 */
#include "carried/lib-facebook.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/carried.hpp"

namespace carried::lib_facebook {

namespace {

using nlohmann::json;
namespace facebook = engine::facebook;

// Requests that keep failing after good log-ins would otherwise log in again for ever.
constexpr int kMostLogins = 3;
constexpr int kInvalidToken = 190;

// The path asked for and the path now in flight; an answer ends the chain only when the two are
// equal. relogins counts over the whole chain and is not set back by a good log-in.
struct Chain {
    std::string target_request;
    std::string current_request;
    ActionOptions call_params;
    int relogins = 0;
};
std::optional<Chain> chain;

std::string textOf(const json& value) {
    return value.is_null() ? std::string() : textForm(value);
}

// Anything but an object is replaced first, since writing a key into a string or an array would
// throw.
json& record() {
    if (!user::info.is_object()) {
        user::info = json::object();
    }
    return user::info;
}

// Without the platform's facility the chain fails as a call of a missing function would.
facebook::Facebook& fb() {
    if (facebook::current() == nullptr) {
        throw std::runtime_error("not available: facebook");
    }
    return *facebook::current();
}

void logIn() {
    fb().login(textOf(field(gen_config, "facebook_appid")), &callback, {"email", "publish_stream"});
}

void request(const std::string& path) {
    // The caller's method and data belong to the target alone; the "me" step before it goes out
    // plain.
    if (path != chain->target_request) {
        fb().request(path);
        return;
    }
    const json& data = chain->call_params.data;
    fb().request(path, chain->call_params.method, data.is_object() ? data : json::object());
}

void loggedIn(const facebook::Event& event) {
    const records::FrameworkPlayer player = records::readFrameworkPlayer(record());
    if (!event.token.empty() && event.token != player.facebook_access_token) {
        record()["facebook_access_token"] = event.token;
        user::storeUserInDB();
    }
    chain->current_request = player.facebook_id.empty() ? "me" : chain->target_request;
    request(chain->current_request);
}

void answered(const records::FacebookAnswer& answer) {
    const std::string current = chain->current_request;
    if (current == "me") {
        user::setFacebookInfo(answer.id, answer.name, answer.email);
    } else if (current == "me/feed") {
        GameUtils::ShowNotice("Message Posted");
    }
    // For the target "me/feed" the answer to "me" leads here and sends the target; for the target
    // "me" one answer is enough.
    if (current != chain->target_request) {
        chain->current_request = chain->target_request;
        request(chain->current_request);
        return;
    }
    // The callback is moved out and the chain cleared before it runs, so that it can start a new
    // Action without losing that chain.
    auto done = std::move(chain->call_params.callback);
    chain.reset();
    if (done) {
        done();
    }
}

void logInAgain() {
    fb().logout();
    record()["facebook_access_token"] = "";
    record()["facebook_id"] = "";
    user::storeUserInDB();
    // Refusals one to three log in again; the fourth drops the chain, and the caller's callback
    // does not run.
    if (++chain->relogins > kMostLogins) {
        print("Facebook: no answer after " + std::to_string(kMostLogins) + " more log-ins");
        chain.reset();
        return;
    }
    logIn();
}

void graphAnswer(const facebook::Event& event) {
    GameUtils::ToggleActivityIndicator(false);
    // With exceptions off, a response that is not JSON becomes a discarded value instead of a
    // throw.
    const records::Read<records::FacebookAnswer> answer =
        records::readFacebookAnswer(json::parse(event.response, nullptr, false));
    if (answer && !answer->error && !event.isError) {
        answered(*answer);
    } else if (event.isError || (answer && answer->error && answer->error->code == kInvalidToken)) {
        logInAgain();
    }
}

}  // namespace

void Action(const std::string& path, ActionOptions options) {
    if (options.method.empty()) {
        options.method = "GET";
    }
    chain = Chain{path, path, std::move(options)};
    GameUtils::ToggleActivityIndicator(true);
    // Forgetting the id makes loggedIn ask for "me" first, even for a user whose profile is
    // already known.
    if (user::info.is_object()) {
        user::info["facebook_id"] = "";
    }
    logIn();
}

void callback(const facebook::Event& event) {
    if (event.type == "dialog") {
        print("dialog " + event.response);
    } else if (!chain) {
        return;
    } else if (event.type == "session" && event.phase == "login") {
        loggedIn(event);
    } else if (event.type == "request") {
        graphAnswer(event);
    }
}

void reset() {
    chain.reset();
}

}  // namespace carried::lib_facebook
