#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

// The object census: counts everything reachable from the app's global state by class, as a
// memory check printed once at start-up.
namespace memoryDebug {

struct Census {
    long counted = 0;                   // members of every record met
    std::map<std::string, long> tally;  // class name to number of objects
};

// Walks the game's globals and the display registry.
Census take();
// Prints the census under "CTTTTTTEE" (the count) and "CTSSS" (the tally).
void print(const Census& census);
// What start-up runs when it loads the module.
void load();

}  // namespace memoryDebug
