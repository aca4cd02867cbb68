/*
 * Taps the running app at random, one step every 2 seconds, with a one-shot timer that each step
 * sets again. A step first may press a tab of the bar in state(); otherwise it gathers the marked
 * objects of the open modal or current page and dispatches a tap to one of them. The chain's
 * presence in the engine runtime is the on/off switch: init installs it, stop removes it, and the
 * steps do nothing without it. The random choices go through draw(), so a replaced function
 * controls them.
 */
#include "carried/tap-tester.hpp"

#include <memory>
#include <random>
#include <string>
#include <utility>

#include "engine/runtime.hpp"
#include "engine/timer.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"

namespace carried::tap_tester {

namespace {

namespace display = engine::display;

constexpr double kStepMs = 2000;
constexpr int kTabs = 6;

// The chain of steps, kept by the runtime it runs on.
struct Chain {
    engine::timer::TimerHandle next;
};

// Looked up afresh on each call and null without a runtime, so no pointer outlives the runtime
// that owns the chain.
Chain* chain() {
    return engine::hasRuntime() ? engine::runtime().find<Chain>() : nullptr;
}

display::TouchEvent bareTap(const display::ObjectPtr& target, double x, double y) {
    display::TouchEvent event;
    event.name = "tap";
    event.target = target;
    event.x = x;
    event.y = y;
    return event;
}

// The tab bar's tabs follow its strip; a tab is pressed as the player's tap would press it.
bool pressNavBarTab() {
    auto bar = state().nav_bar.lock();
    if (globalRegistry.modal_mode || !bar || draw()(1, 4) != 1) {
        return false;
    }
    const int tab = draw()(1, kTabs);
    print("TapTester: nav bar " + std::to_string(tab));
    if (static_cast<std::size_t>(tab) < bar->numChildren()) {
        auto button = bar->child(static_cast<std::size_t>(tab));
        auto event = bareTap(button, button->x(), button->y());
        event.numTaps = 1;
        button->dispatch(event);
    }
    return true;
}

// If modal_mode is set but the modal is gone, the current page is searched instead.
std::vector<display::ObjectPtr> targets() {
    std::vector<display::ObjectPtr> tapable;
    auto modal = globalRegistry.modal.lock();
    if (globalRegistry.modal_mode && modal) {
        print("TapTester: modal");
        walk_group_for_tap_listeners(*modal, tapable);
    } else if (auto page = globalRegistry.current_page.lock()) {
        print("TapTester: " + globalRegistry.current_page_name);
        walk_group_for_tap_listeners(*page, tapable);
    }
    return tapable;
}

// The list must not be empty: three entries draw an index from 0 to 2, none would ask for 0 to -1.
void tapOne(const std::vector<display::ObjectPtr>& tapable) {
    print("TapTester: " + std::to_string(tapable.size()) + " tapable");
    const auto& target =
        tapable[static_cast<std::size_t>(draw()(0, static_cast<int>(tapable.size()) - 1))];
    const int width = static_cast<int>(gameWidth());
    const double x = draw()(width - 100, width);
    const double y = draw()(1, static_cast<int>(gameHeight()));
    target->dispatch(bareTap(target, x, y));
}

}  // namespace

std::function<int(int, int)>& draw() {
    static std::function<int(int, int)> drawn = [](int low, int high) {
        static std::mt19937 generator{std::random_device{}()};
        return std::uniform_int_distribution<int>(low, high)(generator);
    };
    return drawn;
}

void init() {
    if (!engine::hasRuntime() || chain()) {
        return;
    }
    // Installed before queue_tap, which sets no timer without a chain.
    engine::runtime().install(std::make_unique<Chain>());
    queue_tap();
    print("TapTester initialized");
}

bool running() {
    return chain() != nullptr;
}

void queue_tap() {
    if (Chain* steps = chain()) {
        steps->next = engine::timer::performWithDelay(kStepMs, [](const auto&) { random_tap(); });
    }
}

void random_tap() {
    if (!running()) {
        return;
    }
    if (!pressNavBarTab()) {
        auto tapable = targets();
        if (tapable.empty()) {
            print("TapTester: nothing tapable");
        } else {
            tapOne(tapable);
        }
    }
    // If the tap's handler called stop, this finds no chain and the steps end.
    queue_tap();
}

State& state() {
    static State s;
    return s;
}

void stop() {
    if (Chain* steps = chain()) {
        // Cancelled first, since the handle is destroyed with the chain.
        engine::timer::cancel(steps->next);
        engine::runtime().uninstall<Chain>();
    }
}

void walk_group_for_tap_listeners(const display::Group& group,
                                  std::vector<display::ObjectPtr>& list) {
    for (const auto& child : group.children()) {
        if (std::as_const(*child).data().value("_is_tapable", false)) {
            list.push_back(child);
        }
        if (auto inner = std::dynamic_pointer_cast<display::Group>(child)) {
            walk_group_for_tap_listeners(*inner, list);
        }
    }
}

}  // namespace carried::tap_tester
