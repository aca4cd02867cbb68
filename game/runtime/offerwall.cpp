#include "runtime/offerwall.hpp"

#include <optional>
#include <set>
#include <vector>

#include "config-trinkle.hpp"
#include "engine/ads.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "lib-debug.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace offerwall {

namespace {

struct State {
    std::optional<std::string> startedUserId;
    // The ids whose start waits on its timer, so a second call within 100 ms adds none.
    std::set<std::string> pending;
    std::vector<engine::timer::TimerHandle> timers;
};

State& state() {
    static State s;
    return s;
}

// The credentials are settings, one pair for Android and one for every other platform.
std::string credential(const char* what) {
    bool android = engine::system::current().profile().platformName == "Android";
    return textForm(
        field(gen_config, std::string("offerwall_") + (android ? "android_" : "ios_") + what));
}

void startPlugin(const std::string& userId) {
    state().pending.erase(userId);
    print("Initializing offer wall for user id " + userId);
    // The plug-in's credentials token is of no use to the launcher; it is dropped at once.
    engine::ads::offerWall().start(credential("appid"), userId, credential("token"));
    state().startedUserId = userId;
}

}  // namespace

void init_user_id(const std::string& userId) {
    if (state().startedUserId == userId) {
        print("Offer wall already initialized for user id " + userId);
        return;
    }
    if (!state().pending.insert(userId).second) {
        return;
    }
    std::erase_if(state().timers, [](const auto& timer) { return timer.expired(); });
    state().timers.push_back(engine::timer::performWithDelay(
        100, [userId](const auto&) { fxpcall([&] { startPlugin(userId); }); }));
}

void show() {
    print("Launching offer wall");
    engine::ads::offerWall().show(user::face().stats.user_name);
}

void reset() {
    for (const auto& timer : state().timers) {
        engine::timer::cancel(timer);
    }
    state() = State{};
}

}  // namespace offerwall
