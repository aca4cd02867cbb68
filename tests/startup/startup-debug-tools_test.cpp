// The developer's debug tools that start-up brings up when the developer file turns them on:
// the system information record, the font names, the memory texts and the performance meter.
#include "startup.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/files.hpp"
#include "engine/push.hpp"
#include "engine/system.hpp"
#include "main.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Runs the action and returns what it wrote to standard output. GoogleTest allows one capture of
// stdout at a time, so a throwing action must also end its capture, or the next call would abort.
// The text captured so far is then dropped and the exception travels on.
std::string printed(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    try {
        action();
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    return testing::internal::GetCapturedStdout();
}

class StartupDebugTools : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The services and the stubbed splash page are in place before a test calls start().
    StartupDebugTools() {
        harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
        harness().runtime().install(std::make_unique<engine::push::Push>(""));
        stubPages({"splash"});
    }
    ~StartupDebugTools() override {
        startup::reset();
        resetConfig();
    }
    // Starts the app with the developer file holding the switches; what it printed.
    std::string start(const json& switches) {
        const std::string dir = testsupport::freshDir("startup-debug");
        // The switches reach start-up through a real file. The stream is a temporary that closes
        // at the end of this statement, so the file is complete before startup::start gets its
        // path.
        std::ofstream(dir + "/DEV.json") << switches.dump();
        json settings = {{"server_url", testsupport::GameClient::kServerUrl},
                         {"web_url", "https://www.drossmoor.test/"},
                         {"devserver_host", "127.0.0.1"},
                         {"devserver_port", 9601},
                         {"api_salt", testsupport::GameClient::kSalt},
                         {"facebook_appid", "1"},
                         {"flurry_app_key", "K"}};
        // Only what start-up itself prints is returned; the output of later ticks and events is
        // outside this capture.
        return printed([&] {
            startup::start({protocol::Settings::fromJson(settings), dir + "/DEV.json"});
        });
    }
};

TEST_F(StartupDebugTools, EachSwitchBringsUpItsToolAndNothingWithout) {
    // The probe looks for one tool's traces in the console text or on the stage. It has to give
    // false with the switch off as well as true with it on.
    struct Case {
        const char* name;
        std::function<bool(const std::string& console, StartupDebugTools& app)> shown;
    };
    const Case cases[] = {
        {"debug_system_info",
         [](const std::string& console, StartupDebugTools&) {
             return console.find("**System Info**\n") != std::string::npos &&
                    console.find("content_width - 320\n") != std::string::npos &&
                    console.find("orientation - portrait\n") != std::string::npos;
         }},
        {"debug_fonts",
         [](const std::string& console, StartupDebugTools&) {
             // The added newline lets the font name match as a whole line even when it is the very
             // first one printed.
             return ("\n" + console).find("\nEconomica-Bold\n") != std::string::npos;
         }},
        {"debug_memory",
         [](const std::string& console, StartupDebugTools& app) {
             // No tick has run yet, so both texts still show their starting zero.
             return console.find("**CTTTTTTEE**\n") != std::string::npos &&
                    app.harness().findText("memory: 0") != nullptr &&
                    app.harness().findText("texture memory: 0") != nullptr &&
                    globalRegistry.memoryUsage.lock() != nullptr;
         }},
        {"debug_leaks",
         [](const std::string&, StartupDebugTools& app) {
             // The number after the prefix varies from run to run, so only the start of the text
             // is compared.
             for (const auto& text : app.harness().texts()) {
                 if (text->text().starts_with("objects: ")) {
                     return true;
                 }
             }
             return false;
         }},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            // Every round begins with reset globals and ends with startup::reset(), so a tool
            // brought up by one switch cannot satisfy the probe of the next.
            resetGameGlobals();
            stubPages({"splash"});
            const std::string console = start({{c.name, on}});
            EXPECT_EQ(c.shown(console, *this), on) << c.name << (on ? " on" : " off");
            startup::reset();
        }
    }
}

TEST_F(StartupDebugTools, TheTickRedrawsTheMemoryTextsInFront) {
    start({{"debug_memory", true}});
    harness().advance(1000);
    // Looked up after the tick, because the tick replaces what start-up showed. The registry holds
    // the texts weakly, so lock() gives null once a text is gone.
    auto memory = globalRegistry.memoryUsage.lock();
    auto texture = globalRegistry.textureMemoryUsage.lock();
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(memory->text().starts_with("memory: ")) << memory->text();
    EXPECT_NE(memory->text(), "memory: 0") << "the memory in use, in kilobytes";
    EXPECT_TRUE(texture->text().starts_with("textureMemory: ")) << texture->text();
    // The starting text is spelled "texture memory: " and the ticked one "textureMemory: ", so
    // finding the old wording would mean that a stale text was left behind.
    EXPECT_EQ(harness().findText("texture memory: 0"), nullptr) << "replaced, not added";
    EXPECT_EQ(memory->x(), 170);
    EXPECT_EQ(memory->y(), 20);
    // The texture text sits 15 below the memory text: 20 + 15 = 35.
    EXPECT_EQ(texture->y(), 35);
    EXPECT_EQ(memory->color(), (engine::display::Color{200, 100, 0, 255}));

    harness().advance(1000);
    EXPECT_EQ(globalRegistry.memoryUsage.lock()->parent(), &harness().stage());
    // Children are drawn in order, so the last index, numChildren() - 1, is the frontmost. The
    // texture text comes after the memory text and therefore ends up on top.
    EXPECT_EQ(harness().stage().child(harness().stage().numChildren() - 1),
              globalRegistry.textureMemoryUsage.lock())
        << "brought to the front at every tick";
}

TEST_F(StartupDebugTools, AnOrientationEventPrintsTheSystemInformation) {
    start({{"debug_system_info", true}});
    // start() has already captured the record printed at start-up, so a header found in this
    // second capture can only come from the orientation event.
    const std::string console =
        printed([] { engine::system::current().changeOrientation("faceUp"); });
    EXPECT_NE(console.find("**System Info**\n"), std::string::npos) << console;
}

}  // namespace
