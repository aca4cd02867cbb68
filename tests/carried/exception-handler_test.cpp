/*
 * Makes calls fail through the older error handler's protected call, inside a game client with its
 * own network and device clock, and checks what came of it. The effects are read in two places:
 * the text captured from standard output, and the URLs the client's network has recorded. A
 * failure is placed on the clock first, and the recorded URLs are then filtered and split into
 * query parameters. The handler's state lies outside the fixture, so it is reset after every
 * fixture test. The last test needs no client, since it hands stack texts straight to the function
 * that picks the frame name.
 */
#include "carried/exception-handler.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/appstate.hpp"
#include "runtime/lib-debug.hpp"
#include "tests/support/game_client.hpp"

namespace {

using testsupport::GameClient;
namespace older = carried::exceptions;

constexpr std::int64_t kStart = 1767225600;

class OlderExceptionHandler : public ::testing::Test {
  protected:
    // This body runs before the members are destroyed, so the handler is reset while the client
    // still exists.
    ~OlderExceptionHandler() override { older::reset(); }

    // The error reports sent so far, as their query parameters.
    std::vector<std::map<std::string, std::string>> reports() {
        std::vector<std::map<std::string, std::string>> sent;
        for (const auto& url : client.network().urls()) {
            if (url.find("/api/report_error?") != std::string::npos) {
                sent.push_back(testsupport::queryOf(url));
            }
        }
        return sent;
    }

    // Fails with the error at that second of the device clock; returns what was printed.
    std::string failAt(std::int64_t second, const std::string& error = "boom") {
        client.harness().clock().setOsTime(kStart + second);
        // Only one capture of standard output can be open at a time. The expectation below does
        // not abort on failure, so the capture is closed on that path too.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(older::fxpcall([&] { throw std::runtime_error(error); }));
        return testing::internal::GetCapturedStdout();
    }

    GameClient client;
};

TEST_F(OlderExceptionHandler, GivesTheResultsOfACompletedFunctionAndFalseAfterAnError) {
    EXPECT_EQ(older::fxpcall([](int a) { return std::tuple(a, std::string("two")); }, 1),
              std::optional(std::tuple(1, std::string("two"))));
    EXPECT_TRUE(older::fxpcall([] {}));
    testing::internal::CaptureStdout();
    // An int is no std::exception and has no message, so the printed text names the thrown type
    // instead.
    EXPECT_EQ(older::fxpcall([]() -> int { throw 42; }), std::nullopt);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("an exception of type int"),
              std::string::npos);
}

TEST_F(OlderExceptionHandler, PrintsTheErrorAndTheStackWithoutTitles) {
    std::string printed = failAt(0);
    EXPECT_TRUE(printed.starts_with("Encountered unhandled exception:\nboom\n#0 ")) << printed;
    EXPECT_EQ(printed.find("**"), std::string::npos) << printed;
}

TEST_F(OlderExceptionHandler, ReportsAtMostOnceInTenSecondsOfTheDeviceClock) {
    // The error at 5 falls within ten seconds of the first report, and the one at 10 is exactly
    // ten seconds after it and still held back. At 11 the limit has passed, which leaves "at 0"
    // and "at 11".
    for (std::int64_t second : {0, 5, 10, 11}) {
        failAt(second, "at " + std::to_string(second));
    }
    auto sent = reports();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["error"], "at 0");
    EXPECT_EQ(sent[1]["error"], "at 11");
}

TEST_F(OlderExceptionHandler, ReportsAnEmptyErrorToo) {
    failAt(0, "");
    auto sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["error"], "");
}

TEST_F(OlderExceptionHandler, DevModeErrorsArePrintedAndNotReported) {
    debug_devmode = true;
    EXPECT_NE(failAt(0).find("boom"), std::string::npos);
    EXPECT_TRUE(reports().empty());
}

TEST_F(OlderExceptionHandler, TheReportNamesTheCallingFrameAndGoesOutWithoutTheSessionToken) {
    appstate["api_token"] = "tok-secret";
    failAt(0);
    // The report is the single request of this test, so its whole URL can be searched for the
    // token.
    ASSERT_EQ(client.network().urls().size(), 1u);
    EXPECT_EQ(client.network().urls()[0].find("tok-secret"), std::string::npos);
    auto report = reports().at(0);
    EXPECT_TRUE(report.contains("device_id"));
    EXPECT_FALSE(report.contains("_id"));
    const std::string& stack = report["traceback"];
    ASSERT_TRUE(stack.starts_with("#0 ")) << stack;
    EXPECT_FALSE(report["filename"].empty());
    // Skipping three characters drops "#0 ", and the length runs to the line's end: "#0 a+0x1 in
    // app" gives "a+0x1 in app". The reported name must differ from that frame and equal frame 1.
    EXPECT_NE(report["filename"], stack.substr(3, stack.find('\n') - 3));
    EXPECT_NE(stack.find("\n#1 " + report["filename"] + "\n"), std::string::npos) << stack;
    EXPECT_EQ(report["line"], "0");
}

TEST(OlderExceptionHandlerSourceName, IsTheFrameAboveTheHandler) {
    struct Case {
        const char* traceback;
        const char* name;
    };
    // The name is the text after "#1 " up to the line break. A stack with frame 0 alone, or an
    // empty one, gives an empty name.
    const Case cases[] = {
        {"#0 handler+0x1 in app\n#1 caller+0x2 in app\n#2 main in app\n", "caller+0x2 in app"},
        {"#0 handler+0x1 in app\n#1 last\n", "last"},
        {"#0 handler+0x1 in app\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(older::sourceName(c.traceback), c.name) << c.traceback;
    }
}

}  // namespace
