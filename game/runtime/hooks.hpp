#pragma once

#include <functional>
#include <type_traits>
#include <vector>

// A hook list: what an upper layer asks a lower one to run at one of its steps, in the order the
// hooks were added.
template <typename... Args>
using HookList = std::vector<std::function<void(Args...)>>;

template <typename... Args>
void runHooks(const HookList<Args...>& list, std::type_identity_t<Args>... args) {
    for (const auto& hook : list) {
        hook(args...);
    }
}
