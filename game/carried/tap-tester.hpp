#pragma once

#include <functional>
#include <vector>

#include "engine/display.hpp"

// The older random tapper: every 2 seconds it presses a random tab of the tab bar it was given or
// sends a bare tap (no tap count) to a random object marked `_is_tapable` of the open modal or the
// page on show, at a random point of the screen's 100 rightmost units.
namespace carried::tap_tester {

// A whole number from low to high, both included; tests replace it.
std::function<int(int low, int high)>& draw();

// Starts the chain of steps once on the running app; later calls do nothing. The chain belongs to
// the app's runtime and ends with it.
void init();
bool running();
void queue_tap();
// One step, then the next one queued.
void random_tap();
// Ends the chain: the app's end, or a test's.
void stop();

struct State {
    // The tab bar it presses: the earlier screens' bar where a run shows one.
    engine::display::Handle<engine::display::Group> nav_bar;
};
State& state();

// Appends every object marked `_is_tapable` inside the group, at any depth, parents before their
// children, back to front.
void walk_group_for_tap_listeners(const engine::display::Group& group,
                                  std::vector<engine::display::ObjectPtr>& list);

}  // namespace carried::tap_tester
