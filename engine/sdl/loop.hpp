#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/display.hpp"
#include "engine/runtime.hpp"

namespace engine::sdl {

struct LoopOptions {
    bool headless = false;
    // Headless: write this PNG once the screen has been at rest for `afterMs`, then stop.
    std::string screenshot;
    double afterMs = 0;
    double pixelsPerUnit = 2;
    std::string title = "Drossmoor";
    // How the window is drawn: "software", "accelerated" or "auto" (SDL_RENDER_DRIVER overrides).
    std::string renderer = "auto";
    // The window appends a line to this file for every frame it draws: "frame", the clock's
    // milliseconds, the milliseconds of CPU the turn took and the pixels drawn again.
    std::string frameLog;
    // Called for keys pressed in the window (SDL key names, e.g. "O"), for debug commands.
    std::function<void(const std::string&)> onKey;
    // Runs after every turn of the loop (an input script): the longest wait before the next turn,
    // or the exit status that ends the loop.
    struct Turn {
        double waitMs = 1e9;
        std::optional<int> exitStatus;
    };
    std::function<Turn()> onTurn;
};

// Runs the app's loop on the runtime until the window closes (or the screenshot is written).
// Draws a frame only when something changed; sleeps on events, timers and the network.
int runLoop(Runtime& runtime, const LoopOptions& options);

// Draws the stage with the software renderer and writes it as a PNG. Needs no display.
bool writeScreenshot(const display::Stage& stage, double pixelsPerUnit, const std::string& file);

}  // namespace engine::sdl
