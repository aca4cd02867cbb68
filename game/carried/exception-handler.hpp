#pragma once

#include <exception>
#include <string>
#include <utility>

#include "runtime/exception-handler.hpp"

// The older protected call. Its handler prints the error and the call stack without titles and
// reports every error, an empty one too, to the game server ("api/report_error", through the
// models' request sender) at most once every 10 seconds of the device clock, naming the frame
// that ran the failing function as the report's filename.
namespace carried::exceptions {

// Prints the error and may report it (never while debug_devmode is on). Returns false; never
// throws.
bool exception_handler(const std::exception_ptr& err);

// fxpcall of the running app with the handler above.
template <class Fn, class... Args>
auto fxpcall(Fn&& fn, Args&&... args) {
    return fxpcallWith(exception_handler, std::forward<Fn>(fn), std::forward<Args>(args)...);
}

// The frame directly above the handler in a traceback ("#1 ..."), without its number; "" when
// the traceback has no such frame.
std::string sourceName(const std::string& traceback);

// No report sent yet, as after a fresh load.
void reset();

}  // namespace carried::exceptions
