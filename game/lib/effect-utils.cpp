#include "lib/effect-utils.hpp"

#include <stdexcept>

#include "engine/transition.hpp"
#include "main.hpp"

namespace EffectUtils {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;

void runPhase(const display::Handle<>& target, double lowAlpha, double time, bool down) {
    auto object = target.lock();
    if (!object) {
        return;
    }
    auto next = [target, lowAlpha, time, down](display::Object&) {
        runPhase(target, lowAlpha, time, !down);
    };
    // Every loop of a page shares these two names; the router still cancels each of them.
    globalRegistry.page_transitions.set(
        down ? "loopPhase1" : "loopPhase2",
        transition::to(object, {.alpha = down ? lowAlpha : 1.0, .time = time, .onComplete = next}));
}

}  // namespace

void Pulse(const display::ObjectPtr& object, double lowAlpha, double time) {
    if (!object) {
        throw std::invalid_argument("Pulse needs an object");
    }
    runPhase(object, lowAlpha, time, true);
}

}  // namespace EffectUtils
