// The include lines of the tree: folders, outside libraries, module cycles and the layers of
// game/.
#include "tests/layers/layers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "tests/support/paths.hpp"

namespace {

using Where = std::tuple<std::string, int, std::string>;  // file, line, rule

std::vector<Where> places(const layers::Report& report) {
    std::vector<Where> out;
    for (const auto& f : report.findings) {
        out.emplace_back(f.file, f.line, f.rule);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The findings of the rules, and the list's edit when "upward" is among them.
layers::Report only(const layers::Report& report, const std::set<std::string>& rules) {
    layers::Report out;
    std::copy_if(report.findings.begin(), report.findings.end(), std::back_inserter(out.findings),
                 [&](const layers::Finding& f) { return rules.contains(f.rule); });
    // The edit of the list belongs to the "upward" rule alone. Without this condition, a failure
    // of the folders test, say, would also print lines to add to or remove from the list.
    if (rules.contains("upward")) {
        out.add = report.add;
        out.remove = report.remove;
    }
    return out;
}

layers::Tree treeOf(const std::vector<std::pair<std::string, std::string>>& lines) {
    layers::Tree tree;
    for (const auto& [file, text] : lines) {
        tree[file] += text + "\n";
    }
    return tree;
}

// Reads and checks the source tree on the first call only; the static keeps the report for the
// other tests of the same process, and each takes its own rules from it with only(). When the list
// can't be opened, nothing is copied into the text and the check runs with an empty list, without
// an error from here.
const layers::Report& realTree() {
    static const layers::Report report = [] {
        std::ifstream list(testsupport::sourceDir() + "/tests/layers/upward_includes.txt");
        std::stringstream text;
        text << list.rdbuf();
        return layers::check(layers::readTree(testsupport::sourceDir()), text.str());
    }();
    return report;
}

// One test per rule, so each rule's state on the tree shows on its own.
TEST(Layers, TheTreeKeepsItsFolders) {
    auto report = only(realTree(), {"folders"});
    EXPECT_TRUE(report.findings.empty()) << layers::describe(report);
}

TEST(Layers, TheTreeKeepsEachLibraryInItsHomes) {
    auto report = only(realTree(), {"libraries"});
    EXPECT_TRUE(report.findings.empty()) << layers::describe(report);
}

TEST(Layers, TheTreeKeepsItsLayersAndTheListOfUpwardPairsIsExact) {
    // A missing list reads as an empty one in realTree(), so without this stop the test would
    // blame the upward pairs one by one instead of naming the absent file.
    ASSERT_TRUE(std::ifstream(testsupport::sourceDir() + "/tests/layers/upward_includes.txt"))
        << "tests/layers/upward_includes.txt is missing";
    // The two rules are taken together, and "upward" carries the edit of the list along, so a
    // failure prints the lines that bring the list up to date.
    auto report = only(realTree(), {"layers", "upward"});
    EXPECT_TRUE(report.findings.empty()) << layers::describe(report);
}

TEST(Layers, TheTreeHasNoIncludeCycle) {
    auto report = only(realTree(), {"cycles"});
    EXPECT_TRUE(report.findings.empty()) << layers::describe(report);
}

TEST(Layers, TheScreensReadThePlayerAndContentRecordsThroughTheirReaders) {
    auto report = only(realTree(), {"records"});
    EXPECT_TRUE(report.findings.empty()) << layers::describe(report);
}

TEST(Layers, EachRuleReportsItsBreakWhereItIs) {
    // One line each, in file order; `rule` is what the line breaks, empty when it is allowed.
    struct Line {
        const char* file;
        const char* text;
        const char* rule;
    };
    const Line lines[] = {
        {"game/screens/home.hpp", "#pragma once", ""},
        {"game/earlier/home.hpp", "#pragma once", ""},
        {"game/carried/frame.hpp", "#pragma once", ""},
        {"game/models/model-user.hpp", "#pragma once", ""},
        {"game/kit/lib-game-utils.hpp", "#pragma once", ""},
        {"game/kit/tableView.hpp", "#pragma once", ""},
        {"game/runtime/pages.hpp", "#pragma once", ""},
        // The folders.
        {"game/models/model-user.cpp", "#include \"screens/home.hpp\"", "folders"},
        {"game/models/model-user.cpp", "#include \"runtime/pages.hpp\"", ""},
        {"game/screens/home.cpp", "#include \"carried/frame.hpp\"", "folders"},
        {"game/screens/home.cpp", "#include \"runtime/pages.hpp\"", ""},
        {"app/main.cpp", "#include \"earlier/home.hpp\"", "folders"},
        {"app/main.cpp", "#include \"screens/home.hpp\"", ""},
        {"game/earlier/home.cpp", "#include \"carried/frame.hpp\"", "folders"},
        {"game/earlier/home.cpp", "#include \"screens/home.hpp\"", ""},
        {"game/carried/frame.cpp", "#include \"screens/home.hpp\"", "folders"},
        {"game/carried/frame.cpp", "  #  include \"earlier/home.hpp\"", "folders"},
        {"game/carried/frame.cpp", "#include \"models/model-user.hpp\"", ""},
        {"tests/screens/home_test.cpp", "#include \"earlier/home.hpp\"", ""},
        {"tests/screens/home_test.cpp", "#include \"carried/frame.hpp\"", ""},
        // The outside libraries.
        {"engine/testing/harness.hpp", "#include <SDL.h>", "libraries"},
        {"engine/display.cpp", "#include \"SDL_ttf.h\"", "libraries"},
        {"engine/sdl/loop.cpp", "#include <SDL.h>", ""},
        {"bench/render.cpp", "#include <SDL_ttf.h>", ""},
        {"tests/engine/loop_test.cpp", "#include <curl/curl.h>", "libraries"},
        {"engine/curl/curl_network.cpp", "#include <curl/curl.h>", ""},
        {"game/models/model-user.cpp", "#include <sqlite3.h>", "libraries"},
        {"game/runtime/db-utils.cpp", "#include <sqlite3.h>", ""},
        // The layers: the router's listed include, new ones, and the kit.
        {"game/runtime/pages.cpp", "#include \"kit/lib-game-utils.hpp\"", ""},
        {"game/runtime/general-utils.cpp", "#include \"models/model-user.hpp\"", "upward"},
        {"game/runtime/general-utils.hpp", "#include \"kit/tableView.hpp\"", "upward"},
        {"game/kit/tableView.cpp", "#include \"kit/lib-game-utils.hpp\"", ""},
        {"game/stray.cpp", "#pragma once", "layers"},
        // The record holders, read by key only below the screens.
        {"game/earlier/trophies.cpp", "auto gold = field(user::data(), \"money\");", "records"},
        {"game/carried/match/lib/user.cpp", "if (user::info[\"id\"] == id) {", "records"},
        {"game/carried/match/lib/user.cpp", "const auto held = records::readHeld(user::info);", ""},
        {"game/carried/match/lib/user.cpp", "user::info[\"facebook_id\"] = \"\";", ""},
        {"game/screens/store.cpp", "const json& cost = field(GameContent::info, \"x\");",
         "records"},
        {"game/screens/store.cpp", "const auto face = user::face();", ""},
        {"game/models/model-content.cpp", "GameContent::info = data;", ""},
    };
    layers::Tree tree;
    std::map<std::string, int> count;
    // Besides the lines: the stale pair of the list, and the cycle the folder breaks close
    // (model-user, the screen, the carried frame and the earlier screen).
    std::vector<Where> expected = {{"tests/layers/upward_includes.txt", 3, "upward"},
                                   {"game/earlier/home.cpp", 1, "cycles"}};
    for (const auto& l : lines) {
        tree[l.file] += std::string(l.text) + "\n";
        int n = ++count[l.file];
        if (std::string(l.rule) == "layers") {
            expected.emplace_back(l.file, 0, l.rule);
        } else if (*l.rule != '\0') {
            expected.emplace_back(l.file, n, l.rule);
        }
    }
    std::sort(expected.begin(), expected.end());
    const std::string list =
        "# upward includes\n"
        "game/runtime/pages -> game/kit/lib-game-utils  # the router clears page variables\n"
        "game/runtime/config -> game/models/model-user  # the config reads the player\n";

    auto report = layers::check(tree, list);

    EXPECT_EQ(places(report), expected) << layers::describe(report);
    // Pairs name modules, without .cpp or .hpp: one of these comes from general-utils.cpp and the
    // other from general-utils.hpp. ElementsAre also checks the order, which is alphabetical by
    // pair and not the order of the rows.
    EXPECT_THAT(report.add,
                ::testing::ElementsAre("game/runtime/general-utils -> game/kit/tableView",
                                       "game/runtime/general-utils -> game/models/model-user"));
    EXPECT_THAT(report.remove,
                ::testing::ElementsAre("game/runtime/config -> game/models/model-user"));
    EXPECT_THAT(layers::describe(report),
                ::testing::HasSubstr("Lines to remove from tests/layers/upward_includes.txt:\n"
                                     "game/runtime/config -> game/models/model-user\n"));
}

TEST(Layers, ModulesThatIncludeEachOtherAreOneCycleReportedWithTheIncludeThatClosesIt) {
    // Includes are written in several ways and must resolve to the same modules: "kit/frame.hpp"
    // from game/, "engine/timer.hpp" from the source dir, and "runtime.hpp" from the folder of the
    // including file. No file here reaches itself through includes in the engine ring; it closes
    // only because a source and its header count as one module: display.hpp to timer.hpp,
    // timer.cpp to runtime.hpp, runtime.cpp to display.hpp.
    auto tree = treeOf({
        // Two kit modules include each other, the second through its header only.
        {"game/kit/dialogs.cpp", "#include \"kit/dialogs.hpp\""},
        {"game/kit/dialogs.cpp", "#include \"kit/frame.hpp\""},
        {"game/kit/dialogs.hpp", "#pragma once"},
        {"game/kit/frame.hpp", "#include \"kit/dialogs.hpp\""},
        // A module that includes the cycle is outside it.
        {"game/kit/rows.cpp", "#include \"kit/frame.hpp\""},
        // Three engine modules in a ring, each a source with its header, next to a protocol
        // module two of them use.
        {"engine/display.hpp", "#include \"engine/timer.hpp\""},
        {"engine/display.hpp", "#include \"protocol/number.hpp\""},
        {"engine/timer.hpp", "#pragma once"},
        {"engine/timer.cpp", "#include \"runtime.hpp\""},
        {"engine/runtime.hpp", "#pragma once"},
        {"engine/runtime.cpp", "#include \"protocol/number.hpp\""},
        {"engine/runtime.cpp", "#include \"engine/display.hpp\""},
        {"protocol/number.hpp", "#pragma once"},
        // Outside game/, engine/, protocol/ and server/ a ring is no concern of this rule.
        {"tools/assetgen/paint.hpp", "#include \"tools/assetgen/styles.hpp\""},
        {"tools/assetgen/styles.hpp", "#include \"tools/assetgen/paint.hpp\""},
    });

    auto report = only(layers::check(tree, ""), {"cycles"});

    EXPECT_EQ(places(report), (std::vector<Where>{{"engine/runtime.cpp", 2, "cycles"},
                                                  {"game/kit/frame.hpp", 1, "cycles"}}))
        << layers::describe(report);
    EXPECT_THAT(layers::describe(report),
                ::testing::AllOf(
                    ::testing::HasSubstr("engine/runtime.cpp:2: [cycles] includes "
                                         "engine/display.hpp, which closes a cycle of 3 modules: "
                                         "engine/display, engine/runtime, engine/timer\n"),
                    ::testing::HasSubstr("game/kit/frame.hpp:1: [cycles] includes "
                                         "game/kit/dialogs.hpp, which closes a cycle of 2 modules: "
                                         "game/kit/dialogs, game/kit/frame\n")));
}

TEST(Layers, ALibraryReachedThroughProjectHeadersIsReportedWithItsChain) {
    auto tree = treeOf({
        {"engine/sdl/media.hpp", "#include <SDL_ttf.h>"},
        {"engine/sdl/media.cpp", "#include \"engine/sdl/media.hpp\""},
        {"engine/sdl/web.hpp", "#include <litehtml/litehtml.h>"},
        {"engine/display.hpp", "#pragma once"},
        {"engine/display.cpp", "#include \"engine/display.hpp\""},
        {"engine/display.cpp", "#include \"engine/sdl/media.hpp\""},
        {"engine/runtime.hpp", "#include \"sdl/media.hpp\""},
        {"game/screens/home.cpp", "#include \"engine/runtime.hpp\""},
        // The app is a home of SDL, not of litehtml.
        {"app/main.cpp", "#include \"engine/runtime.hpp\""},
        {"app/main.cpp", "#include \"engine/sdl/web.hpp\""},
    });
    // file, line of its include that starts the chain, the chain
    const std::tuple<const char*, int, const char*> cases[] = {
        {"app/main.cpp", 2, "app/main.cpp -> engine/sdl/web.hpp -> <litehtml/litehtml.h>"},
        {"engine/display.cpp", 2, "engine/display.cpp -> engine/sdl/media.hpp -> <SDL_ttf.h>"},
        {"engine/runtime.hpp", 1, "engine/runtime.hpp -> engine/sdl/media.hpp -> <SDL_ttf.h>"},
        {"game/screens/home.cpp", 1,
         "game/screens/home.cpp -> engine/runtime.hpp -> engine/sdl/media.hpp -> <SDL_ttf.h>"},
    };

    auto report = only(layers::check(tree, ""), {"libraries"});

    // This list is not sorted before it is compared with the sorted places(), so the cases above
    // must stay in order of file and line.
    std::vector<Where> expected;
    for (const auto& [file, line, chain] : cases) {
        expected.emplace_back(file, line, "libraries");
        // The text pins the whole chain, from the file at fault to the library in angle brackets.
        // A file in the middle of a chain has its own finding too: engine/runtime.hpp is reported
        // for itself and again as a step in the chain of game/screens/home.cpp.
        EXPECT_THAT(layers::describe(report),
                    ::testing::HasSubstr(std::string(file) + ":" + std::to_string(line) +
                                         ": [libraries] " + chain + ": "));
    }
    EXPECT_EQ(places(report), expected) << layers::describe(report);
}

TEST(Layers, TheUpwardListHoldsEachModulePairOnceWithItsReason) {
    auto tree = treeOf({
        // The router's source and header include the dialogs: one pair.
        {"game/runtime/pages.cpp", "#include \"kit/dialogs.hpp\""},
        {"game/runtime/pages.hpp", "#include \"kit/dialogs.hpp\""},
        {"game/kit/dialogs.hpp", "#pragma once"},
        {"game/models/user.cpp", "#include \"kit/dialogs.hpp\""},
        {"game/models/user.cpp", "#include \"chat.hpp\""},
        {"game/chat.hpp", "#pragma once"},
    });
    const std::string list =
        "# upward pairs\n"
        "game/runtime/pages -> game/kit/dialogs  # the router shows its errors in a dialog\n"
        "game/models/user -> game/kit/dialogs  #  \n"
        "game/models/user -> game/kit/frame\n"
        "game/runtime/pages -> game/kit/dialogs  # split into a second line\n";

    auto report = only(layers::check(tree, list), {"upward"});

    EXPECT_EQ(places(report),
              (std::vector<Where>{{"game/models/user.cpp", 2, "upward"},
                                  {"tests/layers/upward_includes.txt", 3, "upward"},
                                  {"tests/layers/upward_includes.txt", 4, "upward"},
                                  {"tests/layers/upward_includes.txt", 4, "upward"},
                                  {"tests/layers/upward_includes.txt", 5, "upward"}}))
        << layers::describe(report);
    EXPECT_THAT(
        layers::describe(report),
        ::testing::AllOf(::testing::HasSubstr(":3: [upward] lists game/models/user -> "
                                              "game/kit/dialogs without its reason"),
                         ::testing::HasSubstr(":4: [upward] lists game/models/user -> "
                                              "game/kit/frame without its reason"),
                         ::testing::HasSubstr(":5: [upward] lists game/runtime/pages -> "
                                              "game/kit/dialogs a second time"),
                         ::testing::HasSubstr("Lines to add to tests/layers/"
                                              "upward_includes.txt, each with its reason "
                                              "after '#':\ngame/models/user -> game/chat\n")));
    EXPECT_THAT(report.add, ::testing::ElementsAre("game/models/user -> game/chat"));
    EXPECT_THAT(report.remove, ::testing::ElementsAre("game/models/user -> game/kit/frame"));
}

}  // namespace
