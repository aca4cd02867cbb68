#include "models/facebook-utils.hpp"

#include "model-user/profile.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
namespace facebook = engine::facebook;

// A player who keeps refusing the log-in would otherwise be asked again for ever.
constexpr int kMostLogins = 3;
constexpr int kInvalidToken = 190;
constexpr const char* kNotAvailable = "Facebook is not available on this device";

// The one sequence under way: the caller's path, the request in flight and the options.
struct Request {
    std::string target;
    std::string current;
    FacebookUtils::ActionOptions options;
    int relogins = 0;
};
std::shared_ptr<Request> request;

// The listener of the sequence's log-ins: reports asked for by a sequence that a later Action
// has replaced would otherwise be taken as answers to the new one's requests.
facebook::Listener listenerOf(const std::shared_ptr<Request>& sequence) {
    return [sequence = std::weak_ptr<Request>(sequence)](const facebook::Event& event) {
        if (auto own = sequence.lock(); own && own == request) {
            FacebookUtils::callback(event);
        }
    };
}

std::string appId() {
    const json& id = field(gen_config, "facebook_appid");
    return id.is_null() ? std::string() : textForm(id);
}

std::string textOf(const json& value) {
    return value.is_null() ? std::string() : textForm(value);
}

json& record() {
    if (!user::info.is_object()) {
        user::info = json::object();
    }
    return user::info;
}

// The token lives in protected storage with the local row: written at once, so that the next
// player fetch does not put an old token back into the record.
void keepToken(const std::string& token) {
    json& player = record();
    player["facebook_access_token"] = token;
    if (isSet(field(player, "id"))) {
        user::storeUserInDB();
    }
}

void stop() {
    GameUtils::ToggleActivityIndicator(false);
    request.reset();
}

void logInAgain(std::vector<std::string> permissions) {
    facebook::Facebook* fb = facebook::current();
    if (fb == nullptr) {
        stop();
        return;
    }
    if (request->relogins >= kMostLogins) {
        print("Facebook: no log-in after " + std::to_string(kMostLogins) + " more tries");
        stop();
        return;
    }
    ++request->relogins;
    fb->logout();
    fb->login(appId(), listenerOf(request), std::move(permissions));
}

void sendCurrent() {
    facebook::Facebook* fb = facebook::current();
    if (fb == nullptr) {
        stop();
        return;
    }
    // The profile asked for on the way to the caller's request is a plain GET, not the post.
    if (request->current != request->target) {
        fb->request(request->current);
        return;
    }
    const json& data = request->options.data;
    fb->request(request->current, request->options.method,
                data.is_object() ? data : json::object());
}

void loggedIn(const facebook::Event& event) {
    if (!event.token.empty() && event.token != textOf(field(record(), "facebook_access_token"))) {
        keepToken(event.token);
    }
    request->current = textOf(field(record(), "facebook_id")).empty() ? "me" : request->target;
    sendCurrent();
}

void answered(const json& answer) {
    const std::string current = request->current;
    if (current == "me") {
        user::setFacebookInfo(field(answer, "id"), textOf(field(answer, "name")),
                              textOf(field(answer, "email")),
                              {.onComplete = request->options.callback});
    } else if (current == "me/feed") {
        GameUtils::ShowNotice("Message Posted");
    }
    if (current != request->target) {
        request->current = request->target;
        sendCurrent();
    } else {
        request.reset();
    }
}

void graphAnswer(const facebook::Event& event) {
    GameUtils::ToggleActivityIndicator(false);
    json answer = json::parse(event.response, nullptr, false);
    // A profile or a post id comes as a record; anything else is no answer to act on.
    const bool decoded = answer.is_object();
    const json error = decoded ? field(answer, "error") : json();
    if (decoded && error.is_null() && !event.isError) {
        answered(answer);
        return;
    }
    if (event.isError || (decoded && num(field(error, "code")) == kInvalidToken)) {
        record()["facebook_id"] = "";
        keepToken("");
        logInAgain({"email", "publish_stream"});
    }
}

}  // namespace

namespace FacebookUtils {

void Action(const std::string& path, ActionOptions options) {
    if (options.method.empty()) {
        options.method = "GET";
    }
    request = std::make_shared<Request>(Request{path, path, std::move(options)});
    GameUtils::ToggleActivityIndicator(true);
    record()["facebook_id"] = "";
    facebook::Facebook* fb = facebook::current();
    if (fb == nullptr) {
        stop();
        GameUtils::ShowNotice(kNotAvailable);
        return;
    }
    fb->login(appId(), listenerOf(request));
}

void callback(const facebook::Event& event) {
    if (!request) {
        return;
    }
    if (event.type == "session") {
        if (event.phase == "login") {
            loggedIn(event);
        } else if (event.phase == "loginCancelled" || event.phase == "loginFailed") {
            logInAgain({"email", "publish_actions"});
        }
    } else if (event.type == "request") {
        graphAnswer(event);
    }
}

void reset() {
    request.reset();
}

}  // namespace FacebookUtils
