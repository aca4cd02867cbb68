/*
 * Throws errors through fxpcall and through engine timers and checks what is printed, what is sent
 * as a report and when a report is held back. A GameClient supplies the recorded network and the
 * harness clock, and reports() reads the sent reports back from its URLs. A fresh client starts
 * each test or loop round, because the ten-second limit counts from an earlier report. Output is
 * captured around each failing call, as the handler writes to the console.
 */
#include "runtime/exception-handler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/guard.hpp"
#include "engine/timer.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/servercommunication-utils.hpp"
#include "tests/support/game_client.hpp"

namespace {

using testsupport::GameClient;
using testsupport::queryOf;

// The error reports sent so far, as their query parameters.
std::vector<std::map<std::string, std::string>> reports(GameClient& client) {
    // Rebuilt from the recorded addresses at each call, so a later call includes reports sent
    // since. Requests to other endpoints are skipped.
    std::vector<std::map<std::string, std::string>> sent;
    for (const auto& url : client.network().urls()) {
        if (url.find("/api/report_error?") != std::string::npos) {
            sent.push_back(queryOf(url));
        }
    }
    return sent;
}

// Runs fn under fxpcall with the console captured; returns what was printed.
template <class Fn>
std::string failQuietly(Fn fn) {
    // Captures cannot be nested, so fn must not start its own. The closing call is reached because
    // fxpcall swallows the error.
    testing::internal::CaptureStdout();
    fxpcall(fn);
    return testing::internal::GetCapturedStdout();
}

void throwBoom() {
    throw std::runtime_error("boom");
}

TEST(Fxpcall, GivesTheResultsOfACompletedFunctionAndFalseAfterAnError) {
    GameClient client;
    // Returned values arrive as an optional: 1 + 2 gives the tuple (3, "two"). A function without
    // a result gives a value that tests true, and after an error the optional is empty.
    EXPECT_EQ(fxpcall([](int a, int b) { return std::tuple(a + b, std::string("two")); }, 1, 2),
              std::optional(std::tuple(3, std::string("two"))));
    int ran = 0;
    EXPECT_TRUE(fxpcall([&] { ++ran; }));
    EXPECT_EQ(ran, 1);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(fxpcall(throwBoom));
    EXPECT_EQ(fxpcall([]() -> int { throw std::logic_error("bad"); }), std::nullopt);
    // Values that do not derive from std::exception must be caught as well, or they would leave
    // fxpcall and end the test.
    EXPECT_FALSE(fxpcall([] { throw 42; }));
    EXPECT_FALSE(fxpcall([] { throw std::string("thrown text"); }));
    testing::internal::GetCapturedStdout();
}

TEST(Fxpcall, PrintsTheErrorWithTheCallStack) {
    GameClient client;
    struct Case {
        std::function<void()> fn;
        const char* error;
    };
    // An int carries no message, so its type is named instead, while a thrown literal is used as
    // the message itself.
    const Case cases[] = {
        {throwBoom, "boom"},
        {[] { throw 42; }, "an exception of type int"},
        {[] { throw "a literal"; }, "a literal"},
    };
    for (const auto& c : cases) {
        std::string printed = failQuietly(c.fn);
        EXPECT_TRUE(printed.starts_with("Encountered unhandled exception:\n**ERROR**\n" +
                                        std::string(c.error) + "\n____\n**TRACEBACK**\n#0 "))
            << printed;
        // A second frame shows that the trace goes beyond the innermost call.
        EXPECT_NE(printed.find("#1 "), std::string::npos) << printed;
    }
}

TEST(ExceptionHandler, ReportsAtMostOncePerTenSecondsOnTheEngineClock) {
    struct Case {
        double apartMs;
        std::size_t reports;
    };
    // The boundary lies between 10999 and 11000 ms, which fits a count of whole seconds that must
    // exceed ten: 10 is held back, 11 is reported.
    const Case cases[] = {{5000, 1}, {10000, 1}, {10999, 1}, {11000, 2}, {60000, 2}};
    for (const auto& c : cases) {
        GameClient client;
        failQuietly(throwBoom);
        client.harness().advance(c.apartMs);
        failQuietly([] { throw std::runtime_error("second"); });
        EXPECT_EQ(reports(client).size(), c.reports) << c.apartMs;
    }
}

TEST(ExceptionHandler, ReportCarriesTheErrorStackAndTheSecondSendersLastAddress) {
    GameClient client;
    device_id = "dev-1";
    failQuietly(throwBoom);
    // Moves the clock past the limit, since the second error would otherwise not be sent.
    client.harness().advance(11000);
    failQuietly([] { throw std::runtime_error("later"); });

    auto sent = reports(client);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["error"], "boom");
    EXPECT_EQ(sent[0]["filename"], "");
    EXPECT_EQ(sent[0]["line"], "0");
    EXPECT_EQ(sent[0]["_id"], "dev-1");
    EXPECT_TRUE(sent[0]["traceback"].starts_with("#0 ")) << sent[0]["traceback"];
    EXPECT_EQ(sent[1]["error"], "later");
    // The filename field carries the last address sent before this report. That is the first
    // report's own request, so it is compared with URL 0 in its printable form; the first report
    // had no predecessor and sends an empty field.
    EXPECT_EQ(sent[1]["filename"],
              " ******* CALL ******** " +
                  ServerCommunicationUtils::printableAddress(client.network().urls()[0]));
}

TEST(ExceptionHandler, EmptyErrorsAndDevModeErrorsArePrintedAndNotReported) {
    // An empty message is not reported in either mode. Dev mode also holds back an error that has
    // a message, though it is still printed.
    for (bool devmode : {false, true}) {
        GameClient client;
        debug_devmode = devmode;
        std::string printed = failQuietly([] { throw std::runtime_error(""); });
        EXPECT_NE(printed.find("Encountered unhandled exception:"), std::string::npos);
        if (devmode) {
            printed = failQuietly(throwBoom);
            EXPECT_NE(printed.find("boom"), std::string::npos);
        }
        EXPECT_TRUE(reports(client).empty()) << devmode;
    }
}

TEST(ExceptionHandler, AReportThatCannotGoOutIsPrintedAndTheHandlerReturns) {
    // Requests to this address are refused before they reach the network, so the handler itself
    // meets an error while reporting one and must neither throw nor loop.
    GameClient client("http://api.drossmoor.test/");
    std::string printed;
    EXPECT_NO_THROW(printed = failQuietly(throwBoom));
    EXPECT_NE(printed.find("The error report was not sent: refusing to send requests"),
              std::string::npos)
        << printed;
    EXPECT_TRUE(client.network().requests().empty());
}

TEST(ExceptionHandler, WithoutASenderAnErrorIsOnlyPrintedAndTheNextSenderReportsAtOnce) {
    GameClient client;
    // An empty function takes the sender away, leaving the console as the one place where the
    // error appears.
    setErrorReportSender({});
    EXPECT_NE(failQuietly(throwBoom).find("boom"), std::string::npos);
    EXPECT_TRUE(client.network().requests().empty());

    std::vector<nlohmann::json> handed;
    setErrorReportSender([&](const nlohmann::json& params) { handed.push_back(params); });
    // The clock has not moved since the first error, so this report gets through because the
    // unsent one did not start the limit.
    failQuietly([] { throw std::runtime_error("second"); });
    ASSERT_EQ(handed.size(), 1u) << "an error without a sender does not start the ten seconds";
    EXPECT_EQ(handed[0]["error"], "second");
}

TEST(ExceptionHandler, InstalledAsTheEngineGuardItCatchesTimerErrors) {
    GameClient client;
    installExceptionHandler();
    bool after = false;
    engine::timer::performWithDelay(10, [](const auto&) { throw std::runtime_error("in timer"); });
    // Due 10 ms after the throwing timer, so it runs only if the error did not stop the engine's
    // loop.
    engine::timer::performWithDelay(20, [&](const auto&) { after = true; });
    testing::internal::CaptureStdout();
    // The timers fire inside this call, so the capture has to surround it.
    client.harness().advance(50);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(after);
    EXPECT_NE(printed.find("in timer"), std::string::npos);
    ASSERT_EQ(reports(client).size(), 1u);
    EXPECT_EQ(reports(client)[0]["error"], "in timer");
}

}  // namespace
