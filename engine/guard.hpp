#pragma once

#include <functional>

namespace engine {

// Every callback the engine calls runs through the guard, so no exception escapes the loop.
// The game installs its own (fxpcall); the default prints the error to stderr.
// A guard returns true when the callback completed, false when it failed.
using Guard = std::function<bool(const std::function<void()>&)>;

void setGuard(Guard guard);
void resetGuard();
bool guarded(const std::function<void()>& callback);

}  // namespace engine
