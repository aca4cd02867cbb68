#include "tests/layers/layers.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace layers {
namespace {

namespace fs = std::filesystem;

const char* const kFolders[] = {"engine", "protocol", "game", "app",  "server",
                                "bench",  "tools",    "fuzz", "tests"};
const char* const kUpwardList = "tests/layers/upward_includes.txt";

// A pattern names a file by its path ("main.cpp"), by its path without the extension
// ("lib/pages"), or ends in '*' and names every path that starts with the rest ("pages/*").
bool matches(std::string_view pattern, std::string_view path) {
    if (pattern.ends_with('*')) {
        return path.starts_with(pattern.substr(0, pattern.size() - 1));
    }
    auto dot = path.rfind('.');
    return path == pattern || (dot != std::string_view::npos && path.substr(0, dot) == pattern);
}

// The length of the longest pattern that matches the path, 0 when none does.
std::size_t bestMatch(const std::vector<const char*>& patterns, std::string_view path) {
    std::size_t length = 0;
    for (std::string_view p : patterns) {
        if (matches(p, path)) {
            length = std::max(length, p.size());
        }
    }
    return length;
}

// The item with the most specific match on the path, or null.
template <typename Item, std::size_t N, typename PatternsOf>
const Item* mostSpecific(const Item (&items)[N], std::string_view path, PatternsOf patternsOf) {
    const Item* best = nullptr;
    std::size_t length = 0;
    for (const auto& item : items) {
        if (auto n = bestMatch(patternsOf(item), path); n > length) {
            best = &item;
            length = n;
        }
    }
    return best;
}

// The layers of game/, lowest first, by paths under game/: a file sits in the layer of its
// longest matching pattern.
struct Layer {
    const char* name;
    std::vector<const char*> members;
};
const Layer kLayers[] = {
    {"runtime", {"runtime/*"}},
    {"models", {"models/*"}},
    // Chat reads the player and the router; the kit's menu bar and the models call it.
    {"chat", {"chat"}},
    {"kit", {"kit/*"}},
    {"ads", {"ads/*"}},
    {"start-up", {"main", "startup"}},
    {"screens", {"screens/*"}},
    {"earlier", {"earlier/*"}},
    {"carried", {"carried/*"}},
};

const Layer* layerOf(const std::string& file) {
    if (!file.starts_with("game/")) {
        return nullptr;
    }
    return mostSpecific(kLayers, std::string_view(file).substr(5),
                        [](const Layer& l) { return l.members; });
}

// What each part of the tree must not include (the most specific part decides).
struct Barrier {
    const char* from;
    std::vector<const char*> banned;
    const char* why;
};
const Barrier kBarriers[] = {
    {"game/*",
     {"game/screens/*", "game/earlier/*", "game/carried/*"},
     "the game modules sit below the screens, the earlier screens and the carried modules"},
    {"game/screens/*",
     {"game/earlier/*", "game/carried/*"},
     "the live screens never reach the earlier screens or the carried modules"},
    {"app/*",
     {"game/earlier/*", "game/carried/*"},
     "the app never reaches the earlier screens or the carried modules"},
    {"game/earlier/*", {"game/carried/*"}, "the earlier screens stand on the game and the screens"},
    {"game/carried/*",
     {"game/earlier/*", "game/screens/*"},
     "the carried modules stand on the game alone"},
};

// The outside libraries and the files that may include their headers.
struct Library {
    const char* name;
    const char* headers;
    std::vector<const char*> homes;
};
const Library kLibraries[] = {
    {"SDL", "SDL*", {"engine/sdl/*", "app/*", "bench/*", "tools/*"}},
    // The network benchmark races CurlNetwork against a multi handle of its own.
    {"libcurl", "curl/*", {"engine/curl/*", "bench/network.cpp"}},
    {"SQLite", "sqlite3*", {"game/runtime/db-utils", "app/*", "bench/*", "tools/*"}},
    {"litehtml", "litehtml*", {"engine/sdl/*"}},
    {"nettle", "nettle/*", {"protocol/sha1"}},
};

struct Include {
    std::string file;
    int line;
    std::string name;      // as written
    std::string resolved;  // the file of the tree it names, or empty
};

// Quoted names are looked up beside the file, then in game/ and the source dir, as the build's
// include paths do.
std::string resolve(const Tree& tree, const std::string& file, const std::string& name,
                    bool quoted) {
    if (!quoted) {
        return "";
    }
    const std::string candidates[] = {
        (fs::path(file).parent_path() / name).lexically_normal().generic_string(), "game/" + name,
        name};
    for (const auto& c : candidates) {
        if (tree.contains(c)) {
            return c;
        }
    }
    return "";
}

// The name of an include line and whether it is quoted; nothing for any other line.
std::optional<std::pair<std::string, bool>> includedName(std::string_view line) {
    auto skipBlanks = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipBlanks();
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line.remove_prefix(7);
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) {
        return std::nullopt;
    }
    const bool quoted = line.front() == '"';
    line.remove_prefix(1);
    auto end = line.find(quoted ? '"' : '>');
    if (end == std::string_view::npos || end == 0) {
        return std::nullopt;
    }
    return std::make_pair(std::string(line.substr(0, end)), quoted);
}

std::vector<Include> includesOf(const Tree& tree) {
    std::vector<Include> out;
    for (const auto& [file, text] : tree) {
        std::istringstream in(text);
        std::string s;
        for (int n = 1; std::getline(in, s); ++n) {
            if (auto name = includedName(s)) {
                out.push_back(
                    {file, n, name->first, resolve(tree, file, name->first, name->second)});
            }
        }
    }
    return out;
}

// The barrier an include crosses, or null.
const Barrier* crossed(const Include& inc) {
    const Barrier* barrier = mostSpecific(
        kBarriers, inc.file, [](const Barrier& b) { return std::vector<const char*>{b.from}; });
    if (barrier == nullptr || inc.resolved.empty() ||
        bestMatch(barrier->banned, inc.resolved) == 0) {
        return nullptr;
    }
    return barrier;
}

void checkFolders(const std::vector<Include>& includes, std::vector<Finding>& out) {
    for (const auto& inc : includes) {
        if (const Barrier* barrier = crossed(inc)) {
            out.push_back(
                {inc.file, inc.line, "folders", "includes " + inc.resolved + ": " + barrier->why});
        }
    }
}

void checkLibraries(const std::vector<Include>& includes, std::vector<Finding>& out) {
    for (const auto& inc : includes) {
        for (const auto& library : kLibraries) {
            if (matches(library.headers, inc.name) && bestMatch(library.homes, inc.file) == 0) {
                out.push_back({inc.file, inc.line, "libraries",
                               "includes " + inc.name + ": " + library.name +
                                   " headers belong to its homes only (the table in " +
                                   "tests/layers/layers.cpp)"});
            }
        }
    }
}

std::string edge(const Include& inc) {
    return inc.file + " -> " + inc.resolved;
}

std::set<std::string> listedEdges(const std::string& text, std::map<std::string, int>& lineOf) {
    std::set<std::string> edges;
    std::istringstream in(text);
    std::string s;
    for (int n = 1; std::getline(in, s); ++n) {
        if (!s.empty() && s[0] != '#') {
            edges.insert(s);
            lineOf.emplace(s, n);
        }
    }
    return edges;
}

void checkUpward(const Tree& tree, const std::vector<Include>& includes,
                 const std::string& upwardList, Report& report) {
    for (const auto& [file, text] : tree) {
        if (file.starts_with("game/") && !layerOf(file)) {
            report.findings.push_back(
                {file, 0, "layers",
                 "has no layer: add it to the table in tests/layers/layers.cpp"});
        }
    }
    std::map<std::string, int> lineOf;
    const auto listed = listedEdges(upwardList, lineOf);
    std::set<std::string> present;
    for (const auto& inc : includes) {
        // kLayers runs lowest first, so a later entry is a higher layer. An include that crosses
        // a barrier is never allowed, so it is no candidate for the list.
        const Layer *from = layerOf(inc.file), *to = layerOf(inc.resolved);
        if (from == nullptr || to == nullptr || from >= to || crossed(inc) != nullptr ||
            !present.insert(edge(inc)).second || listed.contains(edge(inc))) {
            continue;
        }
        report.add.push_back(edge(inc));
        report.findings.push_back({inc.file, inc.line, "upward",
                                   "includes " + inc.resolved + " upward (" + from->name +
                                       " below " + to->name + "), and " + kUpwardList +
                                       " does not list it"});
    }
    for (const auto& e : listed) {
        if (!present.contains(e)) {
            report.remove.push_back(e);
            report.findings.push_back({kUpwardList, lineOf[e], "upward",
                                       "lists " + e + ", which the tree no longer has"});
        }
    }
}

}  // namespace

Tree readTree(const std::string& sourceDir) {
    Tree tree;
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(sourceDir) / folder)) {
            auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                tree[entry.path().lexically_relative(sourceDir).generic_string()] = text.str();
            }
        }
    }
    return tree;
}

Report check(const Tree& tree, const std::string& upwardList) {
    Report report;
    const auto includes = includesOf(tree);
    checkFolders(includes, report.findings);
    checkLibraries(includes, report.findings);
    checkUpward(tree, includes, upwardList, report);
    return report;
}

std::string describe(const Report& report) {
    std::string out;
    for (const auto& f : report.findings) {
        out += f.file + ":" + std::to_string(f.line) + ": [" + f.rule + "] " + f.message + "\n";
    }
    auto lines = [&](const char* what, const std::vector<std::string>& edges) {
        if (!edges.empty()) {
            out += std::string("\nLines to ") + what + " " + kUpwardList + ":\n";
            for (const auto& e : edges) {
                out += e + "\n";
            }
        }
    };
    lines("add to", report.add);
    lines("remove from", report.remove);
    return out;
}

}  // namespace layers
