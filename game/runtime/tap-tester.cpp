/*
 * Plays a user by sending made-up tap and touch events to random marked controls. init starts a
 * chain of timers: each turn of random_tap gathers the controls, picks one, dispatches an event
 * and queues the next turn. A tap takes one turn, a touch two, with the touch in progress kept
 * between them. The chain runs until reset cancels the pending timer.
 */
#include "runtime/tap-tester.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "config-trinkle.hpp"
#include "engine/timer.hpp"
#include "lib-debug.hpp"
#include "runtime/registry.hpp"

namespace TapTester {
namespace {

namespace display = engine::display;

// A touch that has begun and not ended. The handle does not keep the target alive, so it must be
// locked on the next turn; x and y are where the touch began.
struct Touch {
    display::Handle<> target;
    double x = 0, y = 0;
};

// Keeps a second init from starting a second chain of turns; nextTurn holds one timer, so reset
// could cancel only one of them.
bool started = false;
std::optional<Touch> touch;
engine::timer::TimerHandle nextTurn;

bool marked(const display::Object& o) {
    const auto& data = o.data();
    return data.value("_is_tapable", false) || data.value("_is_touchable", false);
}

// A marked group is taken and its children are still searched, so controls nested in it are
// candidates as well.
void collect(const display::ObjectPtr& o, std::vector<display::ObjectPtr>& out) {
    if (marked(*o)) {
        out.push_back(o);
    }
    if (auto group = std::dynamic_pointer_cast<display::Group>(o)) {
        for (const auto& child : group->children()) {
            collect(child, out);
        }
    }
}

std::vector<display::ObjectPtr> candidates() {
    std::vector<display::ObjectPtr> out;
    // While a modal is open the page behind it is left out, even if the modal object is already
    // gone; the list is then empty and the turn is retried later.
    if (globalRegistry.modal_mode) {
        print("TapTester: modal");
        if (auto modal = globalRegistry.modal.lock()) {
            collect(modal, out);
        }
    } else if (auto page = globalRegistry.current_page.lock()) {
        print("TapTester: " + globalRegistry.current_page_name);
        collect(page, out);
    }
    return out;
}

// A random whole number within the range: 10.2 to 12.9 gives 11 or 12. When no whole number fits,
// as in 10.2 to 10.8, the lower end rounded up (11) is returned, since the distribution needs its
// bounds in order.
double between(double lo, double hi) {
    auto a = static_cast<long>(std::ceil(lo)), b = static_cast<long>(std::floor(hi));
    if (b < a) {
        return static_cast<double>(a);
    }
    return static_cast<double>(std::uniform_int_distribution<long>(a, b)(random()));
}

bool contains(const std::vector<display::ObjectPtr>& list, const display::ObjectPtr& o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

std::mt19937& random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

bool init() {
    if (started) {
        return true;
    }
    // Random taps buy, trade and send messages: never against a real game server.
    if (!debug_taptester || !usingDevServer()) {
        print("TapTester: runs only with debug_taptester on the development server");
        return false;
    }
    started = true;
    print("TapTester initialized");
    queue_tap();
    return true;
}

void queue_tap(double delay) {
    nextTurn = engine::timer::performWithDelay(delay, [](const auto&) { random_tap(); });
}

void random_tap() {
    auto list = candidates();
    if (list.empty()) {
        print("TapTester: nothing tapable");
        queue_tap(2000);
        return;
    }
    display::ObjectPtr target;
    if (touch) {
        target = touch->target.lock();
        // A target can be alive and yet have left the page or be covered by a modal. The touch is
        // then dropped without an end event and a new target is drawn.
        if (!target || !contains(list, target)) {
            print("Current touch target not found");
            touch.reset();
            target = nullptr;
        }
    }
    if (!target) {
        print("TapTester: " + std::to_string(list.size()) + " tapable");
        target = list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random())];
    }
    auto b = target->contentBounds();
    // x is drawn before y, and both after the target; changing that order changes what a seeded
    // run does.
    double x = between(b.xMin, b.xMax), y = between(b.yMin, b.yMax);
    display::TouchEvent event;
    event.x = x;
    event.y = y;
    event.target = target;
    double next = 2000;
    // The tap mark wins for a control that carries both marks.
    if (target->data().value("_is_tapable", false)) {
        event.name = "tap";
        event.phase = display::Phase::Ended;
        event.numTaps = 1;
        event.xStart = x;
        event.yStart = y;
    } else if (!touch) {
        event.name = "touch";
        event.phase = display::Phase::Began;
        event.xStart = x;
        event.yStart = y;
        touch = Touch{target, x, y};
        // The end of the touch follows after 300 ms instead of the usual 2000.
        next = 300;
    } else {
        event.name = "touch";
        event.phase = display::Phase::Ended;
        // The end lies at a newly drawn point, so the start comes from the stored touch, as in a
        // small drag.
        event.xStart = touch->x;
        event.yStart = touch->y;
        touch.reset();
    }
    target->dispatch(event);
    queue_tap(next);
}

void reset() {
    engine::timer::cancel(nextTurn);
    started = false;
    touch.reset();
}

}  // namespace TapTester
