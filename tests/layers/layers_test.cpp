// The include lines of the tree: folders, outside libraries and the layers of game/.
#include "tests/layers/layers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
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

TEST(Layers, TheTreeKeepsItsLayersAndTheListOfUpwardIncludesIsExact) {
    std::ifstream list(testsupport::sourceDir() + "/tests/layers/upward_includes.txt");
    ASSERT_TRUE(list) << "tests/layers/upward_includes.txt is missing";
    std::stringstream text;
    text << list.rdbuf();
    auto report = layers::check(layers::readTree(testsupport::sourceDir()), text.str());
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
    };
    layers::Tree tree;
    std::map<std::string, int> count;
    std::vector<Where> expected = {{"tests/layers/upward_includes.txt", 3, "upward"}};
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
        "game/runtime/pages.cpp -> game/kit/lib-game-utils.hpp\n"
        "game/runtime/config.cpp -> game/models/model-user.hpp\n";

    auto report = layers::check(tree, list);

    EXPECT_EQ(places(report), expected) << layers::describe(report);
    EXPECT_THAT(report.add, ::testing::ElementsAre(
                                "game/runtime/general-utils.cpp -> game/models/model-user.hpp",
                                "game/runtime/general-utils.hpp -> game/kit/tableView.hpp"));
    EXPECT_THAT(report.remove,
                ::testing::ElementsAre("game/runtime/config.cpp -> game/models/model-user.hpp"));
    EXPECT_THAT(layers::describe(report),
                ::testing::HasSubstr("Lines to remove from tests/layers/upward_includes.txt:\n"
                                     "game/runtime/config.cpp -> game/models/model-user.hpp\n"));
}

}  // namespace
