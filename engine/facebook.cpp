/*
 * Answers log-ins and Graph requests from scripted data, and records each call in calls_ before
 * answering it. A log-in sets session_, a request needs it and a log-out clears it. Answers leave
 * through send, which posts them to later_ instead of calling the listener directly.
 */
#include "engine/facebook.hpp"

#include "engine/guard.hpp"
#include "engine/runtime.hpp"

namespace engine::facebook {
namespace {

nlohmann::json graphError(int code, const std::string& message) {
    return {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}};
}

}  // namespace

void Facebook::login(const std::string& appId, Listener listener,
                     std::vector<std::string> permissions) {
    calls_.push_back({"login", appId, permissions, "", "", nullptr});
    listener_ = std::move(listener);
    LoginAnswer answer;
    // Scripted answers are used up first, one per log-in. With one scripted "loginFailed" and the
    // token "t" in the settings, the first log-in fails and the second succeeds with "t".
    if (!logins_.empty()) {
        answer = logins_.front();
        logins_.erase(logins_.begin());
    } else if (settings_.token.empty()) {
        answer.phase = "loginCancelled";
    } else {
        answer.token = settings_.token;
    }
    // A log-in that does not succeed also ends the session that was open before it.
    session_ = answer.phase == "login" ? answer.token : "";
    send({"session", answer.phase, answer.token, "", false});
}

void Facebook::logout() {
    calls_.push_back({"logout", "", {}, "", "", nullptr});
    session_.clear();
    send({"session", "logout", "", "", false});
}

// Only the exact path picks the answer; method and params are just recorded.
void Facebook::request(const std::string& path, const std::string& method, nlohmann::json params) {
    calls_.push_back({"request", "", {}, path, method, params});
    GraphAnswer answer;
    if (session_.empty()) {
        answer.response = graphError(190, "An active access token must be used");
    } else if (auto it = settings_.graph.find(path); it != settings_.graph.end()) {
        answer = it->second;
    } else {
        answer.response = graphError(803, "Unknown path components: /" + path);
    }
    send({"request", "", "", answer.response.dump(), answer.isError});
}

void Facebook::scriptLogin(std::vector<LoginAnswer> answers) {
    // Replaces the scripted answers still waiting.
    logins_ = std::move(answers);
}

void Facebook::scriptGraph(const std::string& path, GraphAnswer answer) {
    settings_.graph[path] = std::move(answer);
}

void Facebook::send(Event event) {
    // The report goes to the listener it was asked under, even after a later log-in.
    later_.post([listener = listener_, event = std::move(event)] {
        if (listener) {
            guarded([&] { listener(event); });
        }
    });
}

Facebook* current() {
    return hasRuntime() ? runtime().find<Facebook>() : nullptr;
}

}  // namespace engine::facebook
