#pragma once

namespace engine::native {

// The phone's status bar. A desktop window has none, so the state is only kept for the app and
// its tests to read.
enum class StatusBar { Default, Hidden, Translucent, Dark };

void setStatusBar(StatusBar state);
StatusBar statusBar();

}  // namespace engine::native
