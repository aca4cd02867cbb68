/*
 * Keeps the status bar state in the current runtime, installing a default one when it is first
 * read or set, so runtimes do not share it.
 */
#include "engine/status_bar.hpp"

#include <memory>

#include "engine/runtime.hpp"

namespace engine::native {
namespace {

struct StatusBarState {
    StatusBar state = StatusBar::Default;
};

StatusBarState& current() {
    if (auto* s = runtime().find<StatusBarState>()) {
        return *s;
    }
    return runtime().install(std::make_unique<StatusBarState>());
}

}  // namespace

void setStatusBar(StatusBar state) {
    current().state = state;
}

StatusBar statusBar() {
    return current().state;
}

}  // namespace engine::native
