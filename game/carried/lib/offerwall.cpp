#include "carried/lib/offerwall.hpp"

#include <optional>
#include <vector>

#include "engine/ads.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/offerwall.hpp"

namespace carried::framework::offerwall {

namespace {

struct State {
    std::optional<std::string> startedUserId;
    std::vector<engine::timer::TimerHandle> timers;
};

State& state() {
    static State s;
    return s;
}

// The sibling apps' rows live in the settings under `offerwall_apps`, by label then "android" or
// "ios"; a label without a row gives empty credentials.
std::string credential(const char* what) {
    bool android = engine::system::current().profile().platformName == "Android";
    const auto& rows = field(gen_config, "offerwall_apps");
    const auto& row = field(field(rows, APP_LABEL), android ? "android" : "ios");
    const auto& value = field(row, what);
    return value.is_null() ? std::string() : textForm(value);
}

void startPlugin(const std::string& userId) {
    print("Initializing offer wall for user id " + userId);
    // The plug-in's session token is of no use to the launcher; it is dropped at once.
    engine::ads::offerWall().start(credential("appid"), userId, credential("token"));
    state().startedUserId = userId;
}

}  // namespace

void init_user_id(const std::string& userId) {
    if (state().startedUserId == userId) {
        print("Offer wall already initialized for user id " + userId);
        return;
    }
    std::erase_if(state().timers, [](const auto& timer) { return timer.expired(); });
    state().timers.push_back(engine::timer::performWithDelay(
        100, [userId](const auto&) { fxpcall([&] { startPlugin(userId); }); }));
}

void show() {
    ::offerwall::show();
}

void reset() {
    for (const auto& timer : state().timers) {
        engine::timer::cancel(timer);
    }
    state() = State{};
}

}  // namespace carried::framework::offerwall
