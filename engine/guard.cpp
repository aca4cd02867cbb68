/*
 * Runs callbacks through one process-wide, replaceable guard that starts as a default, which
 * catches whatever is thrown and prints to stderr.
 */
#include "engine/guard.hpp"

#include <cstdio>
#include <exception>

namespace engine {
namespace {

bool defaultGuard(const std::function<void()>& callback) {
    try {
        callback();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uncaught error in callback: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "uncaught error in callback\n");
    }
    return false;
}

Guard& installed() {
    static Guard guard = defaultGuard;
    return guard;
}

}  // namespace

void setGuard(Guard guard) {
    // Calling an empty Guard would throw std::bad_function_call, so the default stands in for one.
    installed() = guard ? std::move(guard) : Guard(defaultGuard);
}
void resetGuard() {
    installed() = defaultGuard;
}

bool guarded(const std::function<void()>& callback) {
    // A guard that itself throws must not take the loop down either.
    bool ok = false;
    // A guard that throws never assigns ok, so the result stays false.
    defaultGuard([&] { ok = installed()(callback); });
    return ok;
}

}  // namespace engine
