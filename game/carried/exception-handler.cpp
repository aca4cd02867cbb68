#include "carried/exception-handler.hpp"

#include "engine/runtime.hpp"
#include "lib-debug.hpp"
#include "lib-servercommunication.hpp"

#include <cstdint>
#include <optional>

namespace carried::exceptions {
namespace {

constexpr std::int64_t kReportIntervalSeconds = 10;
constexpr std::string_view kCallerFrame = "\n#1 ";

std::optional<std::int64_t>& lastReportTime() {
    static std::optional<std::int64_t> time;
    return time;
}

void report(const std::string& error) {
    if (debug_devmode || !engine::hasRuntime()) {
        return;
    }
    const std::int64_t now = engine::runtime().clock().osTime();
    auto& last = lastReportTime();
    if (last && *last >= now - kReportIntervalSeconds) {
        return;
    }
    last = now;
    const std::string stack = exceptionTraceback();
    // A C++ exception carries no source line.
    nlohmann::json params = {
        {"error", error}, {"traceback", stack}, {"filename", sourceName(stack)}, {"line", 0}};
    try {
        ServerCommunication::ExecuteServerAction(
            "api/report_error", params, [](const engine::network::Response&) {}, false);
    } catch (const std::exception& e) {
        print(std::string("The error report was not sent: ") + e.what());
    }
}

}  // namespace

bool exception_handler(const std::exception_ptr& err) {
    const std::string error = exceptionText(err);
    dump("Encountered unhandled exception:");
    dump(error);
    dump(exceptionTraceback());
    report(error);
    return false;
}

std::string sourceName(const std::string& traceback) {
    auto start = traceback.find(kCallerFrame);
    if (start == std::string::npos) {
        return "";
    }
    start += kCallerFrame.size();
    return traceback.substr(start, traceback.find('\n', start) - start);
}

void reset() {
    lastReportTime().reset();
}

}  // namespace carried::exceptions
