/*
 * Writes a caught exception to the debug log and, when a report is due, sends it to the server in
 * one action. The stack text is taken once and serves the log, the report's traceback and the
 * filename cut from it.
 */
#include "carried/exception-handler.hpp"

#include "runtime/lib-debug.hpp"
#include "runtime/server/lib-servercommunication.hpp"

#include <cstdint>
#include <optional>

namespace carried::exceptions {
namespace {

// The leading line break ties the match to the start of a line, and the trailing space keeps "#10"
// out.
constexpr std::string_view kCallerFrame = "\n#1 ";

std::optional<std::int64_t>& lastReportTime() {
    static std::optional<std::int64_t> time;
    return time;
}

void report(const std::string& error, const std::string& stack) {
    if (!errorReportDue(lastReportTime())) {
        return;
    }
    // A C++ exception carries no source line.
    nlohmann::json params = {
        {"error", error}, {"traceback", stack}, {"filename", sourceName(stack)}, {"line", 0}};
    sendErrorReport([&] {
        ServerCommunication::ExecuteServerAction(
            "api/report_error", params, [](const engine::network::Response&) {}, false);
    });
}

}  // namespace

bool exception_handler(const std::exception_ptr& err) {
    const std::string error = exceptionText(err);
    // Taken here, so that its frame #1 is the one that ran the failing function.
    const std::string stack = exceptionTraceback();
    dump("Encountered unhandled exception:");
    dump(error);
    dump(stack);
    report(error, stack);
    return false;
}

std::string sourceName(const std::string& traceback) {
    auto start = traceback.find(kCallerFrame);
    if (start == std::string::npos) {
        return "";
    }
    start += kCallerFrame.size();
    // "\n#0 a\n#1 b\n#2 c" gives "b". When frame #1 comes last, the count stays huge and substr
    // stops at the end.
    return traceback.substr(start, traceback.find('\n', start) - start);
}

void reset() {
    lastReportTime().reset();
}

}  // namespace carried::exceptions
