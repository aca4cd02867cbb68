#pragma once

#include <random>

#include "engine/display.hpp"

// A monkey tester: every two seconds it taps a random control of the open modal or the page.
// It runs only with debug_taptester on and only against the development server.
namespace TapTester {

// Starts the tester once; returns false (and starts nothing) when it may not run.
bool init();
void queue_tap(double delay = 2000);
void random_tap();
// Stops it and forgets the touch in progress, for tests.
void reset();
// The random numbers the tester draws, settable for repeatable runs.
std::mt19937& random();

}  // namespace TapTester
