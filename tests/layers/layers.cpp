#include "tests/layers/layers.hpp"

#include <algorithm>
#include <deque>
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

using IncludesByFile = std::map<std::string, std::vector<const Include*>>;

IncludesByFile byFile(const std::vector<Include>& includes) {
    IncludesByFile out;
    for (const auto& inc : includes) {
        out[inc.file].push_back(&inc);
    }
    return out;
}

// The includes from the start of the chain to `last`, by the include that first reached each file.
std::vector<const Include*> chainEndingAt(const std::map<std::string, const Include*>& reachedBy,
                                          const Include* last) {
    std::vector<const Include*> chain{last};
    while (const Include* before = reachedBy.at(chain.back()->file)) {
        chain.push_back(before);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The shortest chain of includes from `file` through the tree to a header of the library, empty
// when the file never reaches one.
std::vector<const Include*> chainTo(const IncludesByFile& includes, const std::string& file,
                                    const Library& library) {
    std::map<std::string, const Include*> reachedBy{{file, nullptr}};
    std::deque<std::string> queue{file};
    for (; !queue.empty(); queue.pop_front()) {
        auto it = includes.find(queue.front());
        if (it == includes.end()) {
            continue;
        }
        for (const Include* inc : it->second) {
            if (matches(library.headers, inc->name)) {
                return chainEndingAt(reachedBy, inc);
            }
            if (!inc->resolved.empty() && reachedBy.emplace(inc->resolved, inc).second) {
                queue.push_back(inc->resolved);
            }
        }
    }
    return {};
}

std::string chainText(const std::vector<const Include*>& chain) {
    std::string out;
    for (const Include* inc : chain) {
        out += inc->file + " -> ";
    }
    return out + "<" + chain.back()->name + ">";
}

// A library header reached through project headers counts as included: the file outside the
// homes that starts the chain is the fault, not the home's header at its end.
void checkLibraries(const Tree& tree, const std::vector<Include>& includes,
                    std::vector<Finding>& out) {
    const auto includesOf = byFile(includes);
    for (const auto& [file, text] : tree) {
        for (const auto& library : kLibraries) {
            if (bestMatch(library.homes, file) != 0) {
                continue;
            }
            if (auto chain = chainTo(includesOf, file, library); !chain.empty()) {
                out.push_back({file, chain.front()->line, "libraries",
                               chainText(chain) + ": " + library.name +
                                   " headers belong to its homes only (the table in " +
                                   "tests/layers/layers.cpp)"});
            }
        }
    }
}

std::string moduleOf(const std::string& file) {
    return fs::path(file).replace_extension().generic_string();
}

using Graph = std::map<std::string, std::set<std::string>>;

// The parts of the tree that must keep their modules free of cycles.
bool keepsAcyclic(const std::string& file) {
    return file.starts_with("game/") || file.starts_with("engine/") ||
           file.starts_with("protocol/") || file.starts_with("server/");
}

// Module to the modules it includes, a module's include of itself left out.
Graph moduleGraph(const Tree& tree, const std::vector<Include>& includes) {
    Graph graph;
    for (const auto& [file, text] : tree) {
        if (keepsAcyclic(file)) {
            graph[moduleOf(file)];
        }
    }
    for (const auto& inc : includes) {
        const auto from = moduleOf(inc.file), to = moduleOf(inc.resolved);
        if (keepsAcyclic(inc.file) && keepsAcyclic(inc.resolved) && from != to) {
            graph[from].insert(to);
        }
    }
    return graph;
}

// Tarjan's strongly connected components, each sorted by name.
class Components {
  public:
    explicit Components(const Graph& graph) : graph_(graph) {
        for (const auto& [module, next] : graph) {
            if (!index_.contains(module)) {
                visit(module);
            }
        }
    }
    std::vector<std::vector<std::string>> found;

  private:
    void visit(const std::string& module) {
        index_[module] = low_[module] = counter_++;
        stack_.push_back(module);
        onStack_.insert(module);
        for (const auto& next : graph_.at(module)) {
            if (!index_.contains(next)) {
                visit(next);
                low_[module] = std::min(low_[module], low_[next]);
            } else if (onStack_.contains(next)) {
                low_[module] = std::min(low_[module], index_[next]);
            }
        }
        if (low_[module] == index_[module]) {
            popComponent(module);
        }
    }
    void popComponent(const std::string& root) {
        std::vector<std::string> component;
        do {
            component.push_back(stack_.back());
            stack_.pop_back();
            onStack_.erase(component.back());
        } while (component.back() != root);
        std::sort(component.begin(), component.end());
        found.push_back(std::move(component));
    }

    const Graph& graph_;
    std::map<std::string, int> index_, low_;
    std::vector<std::string> stack_;
    std::set<std::string> onStack_;
    int counter_ = 0;
};

// Every module of a component is included from inside it, so the first include into its first
// module closes a cycle.
const Include& closingInclude(const std::vector<std::string>& component,
                              const std::vector<Include>& includes) {
    const std::string& first = component.front();
    return *std::find_if(includes.begin(), includes.end(), [&](const Include& inc) {
        const auto from = moduleOf(inc.file);
        return moduleOf(inc.resolved) == first && from != first &&
               std::binary_search(component.begin(), component.end(), from);
    });
}

void checkCycles(const Tree& tree, const std::vector<Include>& includes,
                 std::vector<Finding>& out) {
    for (const auto& component : Components(moduleGraph(tree, includes)).found) {
        if (component.size() < 2) {
            continue;
        }
        std::string modules;
        for (const auto& m : component) {
            modules += (modules.empty() ? "" : ", ") + m;
        }
        const Include& closing = closingInclude(component, includes);
        out.push_back({closing.file, closing.line, "cycles",
                       "includes " + closing.resolved + ", which closes a cycle of " +
                           std::to_string(component.size()) + " modules: " + modules});
    }
}

std::string pairOf(const Include& inc) {
    return moduleOf(inc.file) + " -> " + moduleOf(inc.resolved);
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return "";
    }
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// A line of the upward list: "from-module -> to-module  # reason".
struct Listed {
    std::string pair;
    int line;
    bool reasoned;
};

std::vector<Listed> readList(const std::string& text) {
    std::vector<Listed> out;
    std::istringstream in(text);
    std::string s;
    for (int n = 1; std::getline(in, s); ++n) {
        if (trimmed(s).empty() || s[0] == '#') {
            continue;
        }
        const auto hash = s.find('#');
        const bool reasoned = hash != std::string::npos && !trimmed(s.substr(hash + 1)).empty();
        out.push_back({trimmed(s.substr(0, hash)), n, reasoned});
    }
    return out;
}

void checkLayered(const Tree& tree, std::vector<Finding>& out) {
    for (const auto& [file, text] : tree) {
        if (file.starts_with("game/") && !layerOf(file)) {
            out.push_back({file, 0, "layers",
                           "has no layer: add it to the table in tests/layers/layers.cpp"});
        }
    }
}

// The upward includes by module pair, each with its first include: kLayers runs lowest first, so
// a later entry is a higher layer. An include that crosses a barrier is never allowed, so it is no
// candidate for the list.
std::map<std::string, const Include*> upwardPairs(const std::vector<Include>& includes) {
    std::map<std::string, const Include*> pairs;
    for (const auto& inc : includes) {
        const Layer *from = layerOf(inc.file), *to = layerOf(inc.resolved);
        if (from != nullptr && to != nullptr && from < to && crossed(inc) == nullptr) {
            pairs.emplace(pairOf(inc), &inc);
        }
    }
    return pairs;
}

void checkListed(const std::map<std::string, const Include*>& present,
                 const std::vector<Listed>& listed, Report& report) {
    std::set<std::string> seen;
    for (const auto& l : listed) {
        auto finding = [&](const std::string& what) {
            report.findings.push_back({kUpwardList, l.line, "upward", "lists " + l.pair + what});
        };
        if (!seen.insert(l.pair).second) {
            finding(" a second time");
        } else if (!present.contains(l.pair)) {
            report.remove.push_back(l.pair);
            finding(", which the tree no longer has");
        }
        if (!l.reasoned) {
            finding(" without its reason after '#'");
        }
    }
}

void checkUpward(const std::vector<Include>& includes, const std::string& upwardList,
                 Report& report) {
    const auto present = upwardPairs(includes);
    const auto listed = readList(upwardList);
    checkListed(present, listed, report);
    for (const auto& [pair, inc] : present) {
        if (std::none_of(listed.begin(), listed.end(),
                         [&](const Listed& l) { return l.pair == pair; })) {
            report.add.push_back(pair);
            report.findings.push_back({inc->file, inc->line, "upward",
                                       "includes " + inc->resolved + " upward (" +
                                           layerOf(inc->file)->name + " below " +
                                           layerOf(inc->resolved)->name + "), and " + kUpwardList +
                                           " does not list " + pair});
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

// The screens of both generations and the carried modules read the player and content records
// through their readers (which they may hand the records to), never a member by key, so no screen
// depends on the server's member names. Writes stay: the earlier generation's own moves keep their
// state in the player record.
bool writes(const std::string& line, std::size_t at, const std::string& rest) {
    const std::size_t close = rest.find(']');
    const bool assigned = close != std::string::npos && rest.compare(close, 4, "] = ") == 0;
    const bool taken =
        (at >= 1 && line[at - 1] == '&') || (at >= 3 && line.compare(at - 3, 3, "&::") == 0);
    return assigned || taken;
}

bool readsMemberOf(const std::string& line, const std::string& holder) {
    static const char* const after[] = {"[", ".value(", ".at(", ".find(", ".contains("};
    for (std::size_t at = line.find(holder); at != std::string::npos;
         at = line.find(holder, at + 1)) {
        const std::string rest = line.substr(at + holder.size());
        const bool keyed = std::any_of(std::begin(after), std::end(after),
                                       [&](const char* a) { return rest.starts_with(a); });
        const bool fielded =
            at >= 6 && line.compare(at - 6, 6, "field(") == 0 && rest.starts_with(",");
        if ((keyed && !writes(line, at, rest)) || fielded) {
            return true;
        }
    }
    return false;
}

void checkRecordHolders(const Tree& tree, std::vector<Finding>& out) {
    static const char* const holders[] = {"user::info", "user::data()", "GameContent::info"};
    for (const auto& [file, text] : tree) {
        if (!file.starts_with("game/screens/") && !file.starts_with("game/earlier/") &&
            !file.starts_with("game/carried/")) {
            continue;
        }
        std::istringstream lines(text);
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            for (const char* holder : holders) {
                if (readsMemberOf(line, holder)) {
                    out.push_back(
                        {file, n, "records",
                         std::string("reads a member of ") + holder +
                             " by key: read it through its reader in game/runtime/records"});
                }
            }
        }
    }
}

Report check(const Tree& tree, const std::string& upwardList) {
    Report report;
    const auto includes = includesOf(tree);
    checkFolders(includes, report.findings);
    checkLibraries(tree, includes, report.findings);
    checkCycles(tree, includes, report.findings);
    checkLayered(tree, report.findings);
    checkRecordHolders(tree, report.findings);
    checkUpward(includes, upwardList, report);
    return report;
}

std::string describe(const Report& report) {
    std::string out;
    for (const auto& f : report.findings) {
        out += f.file + ":" + std::to_string(f.line) + ": [" + f.rule + "] " + f.message + "\n";
    }
    auto lines = [&](const std::string& heading, const std::vector<std::string>& pairs) {
        if (!pairs.empty()) {
            out += "\nLines to " + heading + ":\n";
            for (const auto& p : pairs) {
                out += p + "\n";
            }
        }
    };
    lines("add to " + std::string(kUpwardList) + ", each with its reason after '#'", report.add);
    lines("remove from " + std::string(kUpwardList), report.remove);
    return out;
}

}  // namespace layers
