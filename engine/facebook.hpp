#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/deferred.hpp"

namespace engine::facebook {

// What the listener of a log-in hears: the session ("login", "loginCancelled", "loginFailed",
// "logout") and the answers to Graph requests (JSON text; isError when the request failed).
struct Event {
    std::string type;   // "session" or "request"
    std::string phase;  // session only
    std::string token;  // "login" only: the access token
    std::string response;
    bool isError = false;
};
using Listener = std::function<void(const Event&)>;

struct LoginAnswer {
    std::string phase = "login";  // or "loginCancelled", "loginFailed"
    std::string token;
};

struct GraphAnswer {
    nlohmann::json response;
    bool isError = false;
};

struct Settings {
    std::string token;                         // what a log-in answers with; empty refuses it
    std::map<std::string, GraphAnswer> graph;  // answers by Graph path ("me", "me/feed")
};

// A call the app made, for tests.
struct Call {
    std::string what;  // "login", "logout" or "request"
    std::string appId;
    std::vector<std::string> permissions;
    std::string path, method;
    nlohmann::json params;
};

// The Facebook stand-in: log-in and Graph requests answered from settings and scripts, later on
// the loop, to the listener of the last log-in before the call. It reaches no network.
class Facebook {
  public:
    explicit Facebook(Settings settings) : settings_(std::move(settings)) {}

    void login(const std::string& appId, Listener listener,
               std::vector<std::string> permissions = {});
    void logout();
    void request(const std::string& path, const std::string& method = "GET",
                 nlohmann::json params = nlohmann::json::object());
    bool isLoggedIn() const { return !session_.empty(); }

    // Answers for the next log-ins, in order; then the settings' token.
    void scriptLogin(std::vector<LoginAnswer> answers);
    void scriptGraph(const std::string& path, GraphAnswer answer);
    const std::vector<Call>& calls() const { return calls_; }

  private:
    void send(Event event);

    Settings settings_;
    Listener listener_;
    std::vector<LoginAnswer> logins_;
    std::vector<Call> calls_;
    std::string session_;
    Deferred later_;
};

// The stand-in installed in the current runtime, or null when there is none.
Facebook* current();

}  // namespace engine::facebook
