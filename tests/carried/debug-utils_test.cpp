/*
 * Checks the debug helpers from three sides: the switches that load() sets, the text that values
 * are turned into, and the lines and texts drawn on the stage. Printed output is captured from
 * stdout and compared whole, while drawn output is read back from the stage's children by type.
 * The switches and the drawing offset are state shared by the whole program, so the fixture resets
 * both after each test. Tests that draw start a GameClient first.
 */
#include "carried/lib/debug-utils.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "runtime/lib-debug.hpp"
#include "tests/support/game_client.hpp"

namespace {

namespace debug = carried::framework::debug;
using nlohmann::json;
using testsupport::GameClient;

class FrameworkDebug : public ::testing::Test {
  protected:
    ~FrameworkDebug() override {
        debug::reset();
        resetDebugSwitches();
    }

    template <class Fn>
    static std::string printed(Fn fn) {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }

    // Looks only at the stage's direct children and keeps their order, which the tests rely on
    // when they pick an object by its index.
    template <class Kind>
    static std::vector<std::shared_ptr<Kind>> onStage() {
        std::vector<std::shared_ptr<Kind>> found;
        for (const auto& child : engine::display::stage().children()) {
            if (auto object = std::dynamic_pointer_cast<Kind>(child)) {
                found.push_back(object);
            }
        }
        return found;
    }
};

TEST_F(FrameworkDebug, LoadingTurnsItsSwitchesOffAndLeavesTheRunningAppsOwnAlone) {
    // All four start as true, so a switch that load() puts back to its default can be told from
    // one it does not own.
    debug_devmode = true;
    debug_ads = true;
    debug_taplisteners = true;
    debug_leaks = true;
    debug::load();
    EXPECT_FALSE(debug_devmode);
    EXPECT_FALSE(debug_ads);
    EXPECT_TRUE(debug_taplisteners);
    EXPECT_TRUE(debug_leaks);
    EXPECT_EQ(debug::switchValue("debug_spins"), false);
    EXPECT_EQ(debug::switchValue("debug_start_page"), "");
    EXPECT_EQ(debug::switchValue("debug_start_page_params"), json::object());
    // Null marks a name that is not in the module's own list, as distinct from a switch that is
    // false.
    EXPECT_EQ(debug::switchValue("debug_leaks"), nullptr);
    EXPECT_EQ(debug::switches().size(), 27u);
    EXPECT_EQ(debug::switches().front().name, "debug_devmode");
}

TEST_F(FrameworkDebug, EnterpriseModeTurnsEarnModeOn) {
    struct Case {
        json edits;
        bool enterprise, earn;
    };
    // Enterprise mode wins even over an edit that sets debug_earn to false, but earn mode alone
    // does not turn enterprise on. Each load starts again from the defaults, so the last row is
    // not affected by the ones before it.
    const Case cases[] = {
        {json::object(), false, false},
        {{{"debug_enterprise", true}}, true, true},
        {{{"debug_enterprise", true}, {"debug_earn", false}}, true, true},
        {{{"debug_earn", true}}, false, true},
    };
    for (const auto& c : cases) {
        debug::load(c.edits);
        EXPECT_EQ(debug_enterprise, c.enterprise) << c.edits;
        EXPECT_EQ(debug_earn, c.earn) << c.edits;
    }
}

TEST_F(FrameworkDebug, AnEditOfAnUnknownSwitchOrOfAnotherTypeChangesNothing) {
    // Serves as a marker: a load that began to set defaults before checking the edits would turn
    // it off. The number 1 is refused for a boolean switch, not converted.
    debug_devmode = true;
    for (const json& edits : {json{{"debug_leaks", true}}, json{{"debug_start_page", false}},
                              json{{"debug_devmode", 1}}, json::array()}) {
        EXPECT_THROW(debug::load(edits), std::invalid_argument) << edits;
        EXPECT_TRUE(debug_devmode) << edits;
    }
    debug::load({{"debug_start_page", "store"}});
    EXPECT_EQ(debug::switchValue("debug_start_page"), "store");
}

TEST_F(FrameworkDebug, DumpAndTdumpWriteEachFormOfValue) {
    struct Case {
        json value;
        DumpTitle title;
        const char* dumped;
        const char* tdumped;
    };
    // A title adds a line above and a rule below. Records and lists end with an empty line, and
    // list items count from 1. tdump adds the type to each value but nil, and a password keeps its
    // type while its text is masked.
    const Case cases[] = {
        {{{"gold", 5}}, "T", "**T**\ngold - 5\n\n____\n", "**T**\ngold - 5 : number\n\n____\n"},
        {"hello", "T", "**T**\nhello\n____\n", "**T**\nhello : string\n____\n"},
        {5, std::nullopt, "5\n", "5 : number\n"},
        {nullptr, std::nullopt, "nil\n", "nil\n"},
        {false, std::nullopt, "false\n", "false : boolean\n"},
        {json::array({"a", true}), std::nullopt, "1 - a\n2 - true\n\n",
         "1 - a : string\n2 - true : boolean\n\n"},
        {{{"password", "hunter2"}},
         std::nullopt,
         "password - ********\n\n",
         "password - ******** : string\n\n"},
    };
    for (const auto& c : cases) {
        // Starts as true so that the false checked below must come from dump().
        bool answer = true;
        EXPECT_EQ(printed([&] { answer = debug::dump(c.value, c.title); }), c.dumped) << c.value;
        EXPECT_FALSE(answer);
        EXPECT_EQ(printed([&] { debug::tdump(c.value, c.title); }), c.tdumped) << c.value;
    }
}

TEST_F(FrameworkDebug, DumpOfTraceWritesTheCallStackAlone) {
    bool answer = false;
    std::string text = printed([&] { answer = debug::dump("trace", "T"); });
    EXPECT_TRUE(answer);
    EXPECT_TRUE(text.starts_with("#0 ")) << text;
    EXPECT_EQ(text.find("trace\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("**T**"), std::string::npos) << text;
}

TEST_F(FrameworkDebug, RdumpIndentsOnlyTheFirstLineOfANestedRecord) {
    const json value = {{"a", {{"x", 1}, {"y", 2}}}};
    std::string text;
    EXPECT_EQ(printed([&] { text = debug::rdump(value, std::nullopt, true); }), "");
    const std::string head = "a - table: 0x";
    const std::string tail = "\n  x - 1\ny - 2\n";
    // Keeps the subtraction below from wrapping round. The address differs from run to run, so
    // only the text around it is compared and the middle is checked to be hex digits.
    ASSERT_GT(text.size(), head.size() + tail.size()) << text;
    ASSERT_TRUE(text.starts_with(head) && text.ends_with(tail)) << text;
    const std::string address = text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_EQ(address.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
    // Without the third argument the text is printed and the return value is empty. The address
    // matches the earlier text because the same value is passed again.
    EXPECT_EQ(printed([&] { EXPECT_EQ(debug::rdump(value, "T"), ""); }),
              "**T**\n" + text + "\n____\n");
}

TEST_F(FrameworkDebug, RdumpNeitherShowsNorDescendsIntoASecret) {
    const json value = {{"token", {{"id", "tok-1"}}}, {"name", "Ann"}};
    const std::string text = debug::rdump(value, std::nullopt, true);
    // A whole record under a secret key is masked like a plain value. The keys come out sorted,
    // since the json object keeps them that way.
    EXPECT_EQ(text, "name - Ann\ntoken - ********\n");
}

TEST_F(FrameworkDebug, ImplodeJoinsWithoutATrailingSeparator) {
    struct Case {
        const char* separator;
        json list;
        const char* joined;
    };
    const Case cases[] = {
        {",", json::array({1, 2, 3}), "1,2,3"},
        {",", json::array(), ""},
        {"", json::array({"a", "b"}), "ab"},
        {", ", json::array({"one"}), "one"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(debug::implode(c.separator, c.list), c.joined) << c.list;
    }
    EXPECT_EQ(debug::key_implode("+", {{"a", 1}, {"b", 2}}), "a+b");
}

TEST_F(FrameworkDebug, VdumpDrawsEachMember15Lower) {
    GameClient client;
    std::string console = printed([] { debug::vdump({{"a", 1}, {"b", "x"}}); });
    // The offset grows by 15 for each member, 25 and then 40, and each new value is printed. The
    // closing empty text, of size 8, is drawn at the last offset without moving it.
    EXPECT_EQ(console, "25\n40\n");
    EXPECT_EQ(debug::state().debug_offset, 40);
    auto texts = onStage<engine::display::Text>();
    ASSERT_EQ(texts.size(), 3u);
    const std::pair<std::string, double> expected[] = {{"a - 1", 25}, {"b - x", 40}, {"", 40}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i]->text(), expected[i].first);
        EXPECT_EQ(texts[i]->y(), expected[i].second);
        EXPECT_EQ(texts[i]->size(), i < 2 ? 10 : 8);
    }
}

TEST_F(FrameworkDebug, PositionGridHasNineColumnsAndFourteenRowLinesOnAPhone) {
    GameClient client;
    debug::show_position_grid();
    auto lines = onStage<engine::display::Line>();
    // The lines are 32 apart. The columns come first, at indexes 0 to 8, then the rows from index
    // 9 at 32 to index 22 at 14 * 32 = 448.
    ASSERT_EQ(lines.size(), 9u + 14u);
    EXPECT_EQ(lines[0]->x(), 32);
    EXPECT_EQ(lines[9]->y(), 32);
    EXPECT_EQ(lines[22]->y(), 448);
}

}  // namespace
