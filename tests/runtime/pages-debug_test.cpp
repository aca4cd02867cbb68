// What the router does for the developer's debug switches: the census of globals at every page
// change (debug_memory) and the visibility swap of debug_invisible.
#include "runtime/pages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "models/model-user/model-user.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/memory_debug.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;

// Runs the action with stdout captured and returns what it wrote. Captures do not nest, so the
// action must not start one of its own.
std::string printed(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// The text of a titled dump in the console, "" when it was not printed.
std::string section(const std::string& console, const std::string& title) {
    // The newline belongs to the head, so a dump printed with no entries still gives "\n", while
    // one that was not printed gives "". For "**gct**", "12" and "____" on three lines the result
    // is "12\n".
    const std::string head = "**" + title + "**\n";
    auto at = console.find(head);
    if (at == std::string::npos) {
        return "";
    }
    at += head.size();
    return console.substr(at, console.find("____", at) - at);
}

class RouterDebug : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    RouterDebug() { stubPages({"home", "rakkle"}); }
};

TEST_F(RouterDebug, EveryChangePrintsTheCensusOfGlobalsAgainstTheLastOne) {
    EXPECT_EQ(printed([&] { open("home"); }).find("ALL GLOBALS"), std::string::npos)
        << "no census while debug_memory is off";

    debug_memory = true;
    user::info = {{"id", 7}};
    std::string console = printed([&] { open("rakkle"); });
    EXPECT_NE(section(console, "ALL GLOBALS").find("user.info - 1\n"), std::string::npos)
        << console;
    EXPECT_NE(section(console, "NEW GLOBALS").find("user.info - 1\n"), std::string::npos)
        << "the first census finds every name new";
    EXPECT_EQ(section(console, "gct"), std::to_string(memoryDebug::globalCensus().size()) + "\n");
    // The census just printed becomes the baseline that the next page change compares itself with.
    EXPECT_EQ(globalRegistry.old_global_names.size(), memoryDebug::globalCensus().size());
    EXPECT_EQ(globalRegistry.old_global_names["user.info"], 1) << "kept for the next change";

    // The record grows from one member to three, so the growth dump must say 2: it lists the
    // difference from the last census, not the new size.
    user::info["user_name"] = "wren";
    user::info["level"] = 4;
    console = printed([&] { open("home"); });
    EXPECT_EQ(section(console, "NEW GLOBALS"), "\n") << "nothing new since the last change";
    const std::string grown = section(console, "ADDED TO TABLE");
    EXPECT_NE(grown.find("user.info - 2\n"), std::string::npos) << console;
    EXPECT_EQ(grown.find("gen_config"), std::string::npos) << "unchanged records are left out";
}

TEST_F(RouterDebug, DebugInvisibleShowsTheOldPageAndHidesTheNewOne) {
    debug_invisible = true;
    std::shared_ptr<display::Group> first;
    // Visibility has to be noted inside the second builder, because only there can the test look
    // between the start of the change and its end.
    bool firstShownDuringNextChange = false;
    GamePages::registerPage("home", [&](const PageParams&) {
        first = display::newGroup();
        return GamePages::PageGroup{first};
    });
    GamePages::registerPage("rakkle", [&](const PageParams&) {
        firstShownDuringNextChange = first && first->isVisible();
        return GamePages::PageGroup{display::newGroup()};
    });
    open("home");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible()) << "hidden at the end of its change";
    open("rakkle");
    EXPECT_TRUE(firstShownDuringNextChange) << "shown again at the start of the next";
    // The swap applies to this page as well: it is the newest one, so it ends its own change
    // hidden.
    EXPECT_FALSE(globalRegistry.current_page.lock()->isVisible());
}

}  // namespace
