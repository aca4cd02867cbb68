#pragma once

#include <map>
#include <string>
#include <vector>

// Reads the include lines of the tree and holds the lines between its parts: which folders of
// game/ may include which, where SDL, libcurl, SQLite and litehtml may be reached (directly or
// through project headers), no include cycle among the modules of game/, engine/, protocol/ and
// server/, and the order of the layers inside game/ with its checked-in list of today's upward
// module pairs; and that the screens and carried modules read the player and content records
// through their readers only.
namespace layers {

// Source files by their path from the source dir.
using Tree = std::map<std::string, std::string>;

// The .cpp and .hpp files of every folder the checks cover.
Tree readTree(const std::string& sourceDir);

struct Finding {
    std::string file;
    int line = 0;
    std::string rule;  // "folders", "libraries", "cycles", "layers", "upward" or "records"
    std::string message;
};

struct Report {
    std::vector<Finding> findings;
    // The module pairs ("from -> to") that bring the list of upward includes up to date.
    std::vector<std::string> add;
    std::vector<std::string> remove;
};

// `upwardList` is the text of tests/layers/upward_includes.txt.
Report check(const Tree& tree, const std::string& upwardList);

// The findings and the edit of the list, one per line, to print on failure.
std::string describe(const Report& report);

}  // namespace layers
