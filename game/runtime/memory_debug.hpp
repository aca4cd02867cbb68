#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

// The object census: counts everything reachable from the app's global state by class, as a
// memory check printed once at start-up; and the census of globals that the router prints at
// every page change while debug_memory is on.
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

// The game's globals by name: a record's member count, else its kind ("string", "number",
// "boolean", "nil").
nlohmann::json globalCensus();
// Prints the census under "ALL GLOBALS", the names new since the last one under "NEW GLOBALS",
// the records whose member count changed, with the change, under "ADDED TO TABLE", and the
// number counted under "gct"; keeps it in the registry's old_global_names for the next change.
void printGlobalCensus();

// The two memory texts of debug_memory, "memory: 0" and "texture memory: 0", kept in the
// registry.
void createMemoryTexts();
// Replaces them with the memory in use in kilobytes and the texture memory of the images on
// show in megabytes, in front of everything.
void updateMemoryTexts();
// The bytes of the pictures of the images on show.
double textureMemory();

// The performance meter of debug_leaks: a line in the top-left corner, in front, that shows
// the live display objects and the memory in use, redrawn every second.
void startPerformanceMeter();

}  // namespace memoryDebug
