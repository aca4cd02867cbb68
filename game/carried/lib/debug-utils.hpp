#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/lib-debug.hpp"

// The framework's debug module: its own set of debug switches and its console and screen dumps.
// Its switches that the running app's debug module also has are those very globals.
namespace carried::framework::debug {

struct Switch {
    std::string_view name;
    nlohmann::json value;
};
// The switches in the order loading sets them, with their defaults.
const std::vector<Switch>& switches();

struct State {
    // The switches the running app's debug module lacks, by name.
    nlohmann::json own = nlohmann::json::object();
    // The y of the last line vdump drew.
    double debug_offset = 0;
};
State& state();
// As before the first load.
void reset();

// Sets every switch to its default, or to the developer's edit of it in edits (a record of
// switch names and values of the default's type); then debug_enterprise turns debug_earn on.
// Throws std::invalid_argument for an unknown name or a value of another type, changing nothing.
void load(const nlohmann::json& edits = nlohmann::json::object());

// The switch's value; null for a name outside the module's set.
nlohmann::json switchValue(std::string_view name);

// Prints the value, flushed at once: with a title between "**title**" and "____"; a record one
// "key - value" line per member (a list's keys are its positions from 1), secrets masked. For the
// text "trace" prints the call stack instead and answers true.
bool dump(const nlohmann::json& value, DumpTitle title = std::nullopt);
// As dump, each nested record's text following its member's line after two blanks; with as_text
// the text is returned and nothing printed, else it is printed and "" returned.
std::string rdump(const nlohmann::json& value, DumpTitle title = std::nullopt,
                  bool as_text = false);
// As dump with each value's type name after " : ", without flushing.
void tdump(const nlohmann::json& value, DumpTitle title = std::nullopt);
// Draws the value on the stage as text objects from debug_offset 10 down, 15 apart.
void vdump(const nlohmann::json& value);
// Draws lines on the stage dividing it into 10 columns and into rows about as high as those are
// wide.
void show_position_grid();
// Holds the thread until the process has used more than the seconds of processor time.
void sleep(double seconds);

std::string implode(std::string_view separator, const nlohmann::json& list);
std::string key_implode(std::string_view separator, const nlohmann::json& table);

}  // namespace carried::framework::debug
