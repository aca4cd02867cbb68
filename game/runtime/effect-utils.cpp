/*
 * Builds endless effects from transitions whose onComplete starts the next one. The loops hold
 * their objects through handles locked anew at each step, so a loop ends by itself once an object
 * is gone, and page_transitions receives every transition so that a page change can cancel it.
 */
#include "runtime/effect-utils.hpp"

#include <stdexcept>

#include "engine/transition.hpp"
#include "runtime/registry.hpp"

namespace EffectUtils {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;

// Each call runs one half and flips down for the next: at 500 ms a full pulse takes 1000 ms.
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

struct Alternation {
    display::Handle<> first, second;
    double fade, hold;
};

void swapShown(const Alternation& loop, bool firstShown) {
    auto shown = (firstShown ? loop.first : loop.second).lock();
    auto hidden = (firstShown ? loop.second : loop.first).lock();
    if (!shown || !hidden) {
        return;
    }
    // Both fades share delay and time, so they end together; only the fade-in carries next, or
    // each round would start two loops.
    auto next = [loop, firstShown](display::Object&) { swapShown(loop, !firstShown); };
    globalRegistry.page_transitions.set(
        firstShown ? "loopPhase1" : "loopPhase3",
        transition::to(shown, {.alpha = 0.0, .time = loop.fade, .delay = loop.hold}));
    globalRegistry.page_transitions.set(
        firstShown ? "loopPhase2" : "loopPhase4",
        transition::to(hidden,
                       {.alpha = 1.0, .time = loop.fade, .delay = loop.hold, .onComplete = next}));
}

}  // namespace

void Pulse(const display::ObjectPtr& object, double lowAlpha, double time) {
    if (!object) {
        throw std::invalid_argument("Pulse needs an object");
    }
    runPhase(object, lowAlpha, time, true);
}

void AlternateObjects(const display::ObjectPtr& first, const display::ObjectPtr& second,
                      double fadeMs, double holdMs) {
    if (!first || !second) {
        throw std::invalid_argument("AlternateObjects needs two objects");
    }
    // No alpha is set here, so during the first hold both objects show as the caller left them.
    swapShown({first, second, fadeMs, holdMs}, true);
}

}  // namespace EffectUtils
