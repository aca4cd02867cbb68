/*
 * Turns a caught exception into text and a call stack, prints both and hands them to the installed
 * sender. exception_handler gathers the texts, report asks errorReportDue whether enough time has
 * passed, and sendErrorReport shields the caller from a failing send. The sender and the time of
 * the last report live in one shared state; until a sender is set, errors are only printed.
 */
#include "runtime/exception-handler.hpp"

#include "engine/guard.hpp"
#include "engine/runtime.hpp"
#include "lib-debug.hpp"
#include "runtime/registry.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace {

constexpr std::int64_t kReportIntervalSeconds = 10;
constexpr int kMaxFrames = 64;

struct State {
    std::optional<std::int64_t> lastReportTime;
    ErrorReportSender sendReport;
};

// A function-local static is built on first use, so a sender can be installed at any point of
// start-up.
State& state() {
    static State instance;
    return instance;
}

std::string demangled(const std::string& name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter; a name it cannot
    // read is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}

// "function+offset in module", or "module+offset" for a frame without a symbol, from glibc's
// "module(function+offset) [address]".
std::string frameText(std::string_view symbol) {
    auto open = symbol.find('(');
    auto close = symbol.find(')', open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return std::string(symbol);
    }
    // "app(_Z3foov+0x1c) [..]" becomes "foo()+0x1c in app", and "app(+0x1c) [..]" becomes
    // "app+0x1c".
    auto module = std::string(symbol.substr(0, open));
    auto inside = symbol.substr(open + 1, close - open - 1);
    auto plus = inside.find('+');
    auto name = std::string(inside.substr(0, plus));
    auto offset = plus == std::string_view::npos ? std::string() : std::string(inside.substr(plus));
    return name.empty() ? module + offset : demangled(name) + offset + " in " + module;
}

}  // namespace

std::string exceptionText(const std::exception_ptr& err) {
    if (!err) {
        return "";
    }
    try {
        std::rethrow_exception(err);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text != nullptr ? text : "";
    } catch (...) {
        // This works only while the exception is being handled, and gives null for one that did
        // not come from C++.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return "an exception of type " +
               (type != nullptr ? demangled(type->name()) : std::string("unknown"));
    }
}

std::string exceptionTraceback() {
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    // The strings share one block with the array, so freeing the array frees them all; null means
    // memory ran out, and frames then print as "?".
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    std::string text;
    // Frame 0 is this function itself; skipping it makes its caller "#0".
    for (int i = 1; i < count; ++i) {
        text += "#" + std::to_string(i - 1) + " " +
                (symbols ? frameText(symbols.get()[i]) : std::string("?")) + "\n";
    }
    return text;
}

namespace {

void report(const std::string& error, const std::string& stack) {
    // The sender is tested first, because errorReportDue records the time and would use up the
    // interval with nothing sent.
    if (!state().sendReport || !errorReportDue(state().lastReportTime)) {
        return;
    }
    const auto& last = globalRegistry.last_execution_url;
    // A C++ exception carries no source line; the traceback tells where it was handled.
    nlohmann::json params = {{"error", error},
                             {"traceback", stack},
                             {"filename", last ? " ******* CALL ******** " + *last : ""},
                             {"line", 0}};
    sendErrorReport([&] { state().sendReport(params); });
}

}  // namespace

bool errorReportDue(std::optional<std::int64_t>& last) {
    if (debug_devmode || !engine::hasRuntime()) {
        return false;
    }
    const std::int64_t now = engine::runtime().clock().osTime();
    // With a last report at 100, a call at 110 is refused and one at 111 passes.
    if (last && now - *last <= kReportIntervalSeconds) {
        return false;
    }
    // The time is taken before the send, so a report that fails also waits out the interval.
    last = now;
    return true;
}

void sendErrorReport(const std::function<void()>& send) {
    try {
        send();
    } catch (const std::exception& e) {
        print(std::string("The error report was not sent: ") + e.what());
    }
}

bool exception_handler(const std::exception_ptr& err) {
    const std::string error = exceptionText(err);
    const std::string stack = exceptionTraceback();
    print("Encountered unhandled exception:");
    dump(error, "ERROR");
    dump(stack, "TRACEBACK");
    // A null exception pointer gives an empty text, which is printed but not reported.
    if (!error.empty()) {
        report(error, stack);
    }
    return false;
}

void installExceptionHandler() {
    engine::setGuard([](const std::function<void()>& callback) { return fxpcall(callback); });
}

void setErrorReportSender(ErrorReportSender sender) {
    state().sendReport = std::move(sender);
}

void resetExceptionHandler() {
    // Only the time is cleared; the installed sender stays.
    state().lastReportTime.reset();
}
