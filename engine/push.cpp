/*
 * Builds the notification events as JSON and posts them to later_, so events::dispatchEvent runs
 * from the posted callback and not directly in the call that raised the event.
 */
#include "engine/push.hpp"

#include "engine/events.hpp"
#include "engine/runtime.hpp"

namespace engine::push {

void Push::registerForNotifications(std::vector<std::string> types) {
    types_ = std::move(types);
    // With no token the kinds are still stored but no event follows; a repeated call replaces them
    // and raises the registration again.
    if (!token_.empty()) {
        raiseRegistration(token_);
    }
}

void Push::raiseRegistration(const std::string& token) {
    raise({{"name", "notification"}, {"type", "remoteRegistration"}, {"token", token}});
}

void Push::raiseRemote(const std::string& alert, const nlohmann::json& custom, int badge,
                       const std::string& sound) {
    raise({{"name", "notification"},
           {"type", "remote"},
           {"alert", alert},
           {"badge", badge},
           {"sound", sound},
           {"custom", custom},
           {"applicationState", "active"}});
}

void Push::raise(nlohmann::json event) {
    later_.post([event = std::move(event)] { events::dispatchEvent(event); });
}

Push* current() {
    return hasRuntime() ? runtime().find<Push>() : nullptr;
}

}  // namespace engine::push
