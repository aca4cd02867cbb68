#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/deferred.hpp"

namespace engine::push {

// The push service stand-in. What it raises reaches the app on the loop as app events:
// {"name": "notification", "type": "remoteRegistration", "token": ...} and
// {"name": "notification", "type": "remote", "alert": ..., "badge": ..., "sound": ...,
//  "custom": {...}, "applicationState": "active"}.
class Push {
  public:
    // token: what registration answers with (a setting); none registers nothing.
    explicit Push(std::string token) : token_(std::move(token)) {}

    // The app asks for these kinds ("badge", "sound", "alert"); the registration event follows.
    void registerForNotifications(std::vector<std::string> types);
    const std::vector<std::string>& types() const { return types_; }

    // Raised by tests and debug commands.
    void raiseRegistration(const std::string& token);
    void raiseRemote(const std::string& alert,
                     const nlohmann::json& custom = nlohmann::json::object(), int badge = 0,
                     const std::string& sound = "");

  private:
    void raise(nlohmann::json event);

    std::string token_;
    std::vector<std::string> types_;
    Deferred later_;
};

// The push service installed in the current runtime, or null when there is none.
Push* current();

}  // namespace engine::push
