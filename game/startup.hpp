#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "protocol/settings.hpp"

// The app's start: the modules come up in a fixed order, the device identifiers are kept, the
// app-event listeners and the one-second tick are installed, the store is initialised, and
// main() opens the splash page.
namespace startup {

// One entry of the custom event list: dispatched as the event `name` to its object every second;
// an entry whose object is gone is dropped.
struct CustomEventRecord {
    std::string name;
    engine::events::Dispatcher* displayObject = nullptr;
};
extern std::vector<CustomEventRecord> customEventDispatcher;

struct Options {
    protocol::Settings settings;
    // The optional developer file of debug switch values.
    std::filesystem::path developerFile;
};

// Runs the start order, then main() under fxpcall.
void start(const Options& options);
// Opens "splash" with "Loading Trinkle", then listens for the "customevents" tick.
bool main();

// One turn of the one-second tick.
void tick();
// The orientation listener's body.
void onOrientation(const engine::events::Event& event);

// Sets what the lower layers call up through (at start and at the game's reset): the router's and
// the player model's hooks to the chat's, the tutorial's and the kit's steps, the overlay's drawers
// to the kit's, and the error reports' sender.
void installHooks();

// Forgets the listeners and timers the start installed, for tests.
void reset();

}  // namespace startup
