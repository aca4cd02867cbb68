#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

// The protected call: programming errors never end the app. A caught error is printed with the
// call stack and reported to the game server ("api/report_error", through the second request
// sender) at most once every 10 seconds on the engine clock.

// How a report reaches the game server. The request senders sit above this module (their
// callbacks run under fxpcall), so the second sender installs its own
// (ServerCommunicationUtils::installErrorReports); without one an error is only printed.
using ErrorReportSender = std::function<void(const nlohmann::json& params)>;
void setErrorReportSender(ErrorReportSender sender);

// The error handler: prints "Encountered unhandled exception:", the error and the call stack;
// reports a non-empty error unless debug_devmode is on or the last report is 10 seconds old or
// less (whole seconds). Returns false. Never throws.
bool exception_handler(const std::exception_ptr& err);

// The message of a std::exception, a thrown text, or else what was thrown.
std::string exceptionText(const std::exception_ptr& err);
// The call stack where it is taken, innermost frame first ("#0 ..."), one frame per line.
std::string exceptionTraceback();

// The gate of error reports: true, taking now as the last report's time, when debug_devmode is
// off, an engine runs and the last report is more than 10 seconds of the device clock old.
bool errorReportDue(std::optional<std::int64_t>& lastReportTime);
// Runs the send of an error report; a send that throws is printed, never raised.
void sendErrorReport(const std::function<void()>& send);

// Runs fn(args...), catching every exception and handing it to the handler (which must not
// throw). The results are those of fxpcall.
template <class Handler, class Fn, class... Args>
auto fxpcallWith(Handler&& handler, Fn&& fn, Args&&... args) {
    using Result = std::invoke_result_t<Fn, Args...>;
    try {
        if constexpr (std::is_void_v<Result>) {
            std::invoke(std::forward<Fn>(fn), std::forward<Args>(args)...);
            return true;
        } else {
            return std::optional<Result>(
                std::invoke(std::forward<Fn>(fn), std::forward<Args>(args)...));
        }
    } catch (...) {
        handler(std::current_exception());
        if constexpr (std::is_void_v<Result>) {
            return false;
        } else {
            return std::optional<Result>();
        }
    }
}

// Runs fn(args...), catching every exception (std::exception or anything else) and handing it to
// exception_handler. A function returning nothing gives true when it completed; one returning a
// value gives that value, several as a tuple. After an error: false, or nothing.
template <class Fn, class... Args>
auto fxpcall(Fn&& fn, Args&&... args) {
    return fxpcallWith(exception_handler, std::forward<Fn>(fn), std::forward<Args>(args)...);
}

// Makes fxpcall the engine's guard, so every callback the engine runs is protected by it.
void installExceptionHandler();

// No report sent yet in this run, for tests.
void resetExceptionHandler();
