#include "ads/offerwall.hpp"

#include <optional>

#include "config-trinkle.hpp"
#include "engine/ads.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "lib-debug.hpp"
#include "lib/exception-handler.hpp"
#include "lib/loose-record.hpp"

namespace offerwall {

namespace {

struct State {
    std::optional<std::string> startedUserId;
    // The id whose start is waiting on its timer, so a second call within 100 ms adds none.
    std::optional<std::string> pendingUserId;
    engine::timer::TimerHandle timer;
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
    state().pendingUserId.reset();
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
    if (state().pendingUserId == userId) {
        return;
    }
    state().pendingUserId = userId;
    engine::timer::cancel(state().timer);
    state().timer = engine::timer::performWithDelay(
        100, [userId](const auto&) { fxpcall([&] { startPlugin(userId); }); });
}

void show() {
    print("Launching offer wall");
    engine::ads::offerWall().show();
}

void reset() {
    engine::timer::cancel(state().timer);
    state() = State{};
}

}  // namespace offerwall
