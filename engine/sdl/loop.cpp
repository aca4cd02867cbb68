#include "engine/sdl/loop.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/input.hpp"
#include "engine/native_layer.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/sdl/renderer.hpp"

namespace engine::sdl {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kBusyPollMs = 5;
constexpr double kIdleWaitMs = 1000;

struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

native::Key nativeKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE:
            return native::Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return native::Key::Return;
        default:
            return native::Key::Other;
    }
}

// How long the loop may sleep before the next thing it has to do.
double waitMs(Runtime& runtime) {
    if (runtime.animating() || display::dirty()) {
        return kFrameMs;
    }
    double wait = kIdleWaitMs;
    if (runtime.servicesBusy()) {
        wait = kBusyPollMs;
    }
    double due = runtime.nextDueMs();
    if (due >= 0) {
        wait = std::min(wait, std::max(0.0, due - runtime.clock().nowMs()));
    }
    return wait;
}

void handleEvent(const SDL_Event& e, double ppu, bool& running, const LoopOptions& options) {
    switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                input::touch(display::Phase::Began, e.button.x / ppu, e.button.y / ppu);
            }
            break;
        case SDL_MOUSEMOTION:
            if ((e.motion.state & SDL_BUTTON_LMASK) != 0) {
                input::touch(display::Phase::Moved, e.motion.x / ppu, e.motion.y / ppu);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                input::touch(display::Phase::Ended, e.button.x / ppu, e.button.y / ppu);
            }
            break;
        case SDL_TEXTINPUT:
            native::textInput(e.text.text);
            break;
        case SDL_KEYDOWN:
            // Keys typed into a native control are not debug commands.
            if (native::keyDown(nativeKey(e.key.keysym.sym))) {
                break;
            }
            if (options.onKey) {
                options.onKey(SDL_GetKeyName(e.key.keysym.sym));
            }
            break;
        default:
            break;
    }
}

int runWindow(Runtime& runtime, const LoopOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot open a window: %s (try --headless --screenshot FILE)\n",
                     SDL_GetError());
        return 1;
    }
    const auto& stage = runtime.stage();
    double ppu = options.pixelsPerUnit;
    int w = pixels(stage.contentWidth(), ppu), h = pixels(stage.contentHeight(), ppu);
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                         h, SDL_WINDOW_RESIZABLE));
    if (!window) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Renderer, RendererDeleter> sdlRenderer(
        SDL_CreateRenderer(window.get(), -1, 0));
    if (!sdlRenderer) {
        std::fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
        return 1;
    }
    // The content keeps its shape in a resized window: letterbox.
    SDL_RenderSetLogicalSize(sdlRenderer.get(), w, h);
    Renderer renderer(sdlRenderer.get(), ppu);
    bool running = true;
    display::markDirty();
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            handleEvent(e, ppu, running, options);
        }
        runtime.update();
        if (display::dirty()) {
            display::clearDirty();
            renderer.draw(runtime.stage());
            SDL_RenderPresent(sdlRenderer.get());
        }
        double wait = waitMs(runtime);
        if (options.onTurn) {
            auto turn = options.onTurn();
            if (turn.exitStatus) {
                return *turn.exitStatus;
            }
            wait = std::min(wait, turn.waitMs);
        }
        if (running && SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait))) != 0) {
            handleEvent(e, ppu, running, options);
        }
    }
    return 0;
}

int runHeadless(Runtime& runtime, const LoopOptions& options) {
    bool forever = options.screenshot.empty();
    while (forever || runtime.clock().nowMs() < options.afterMs) {
        runtime.update();
        display::clearDirty();
        double wait = waitMs(runtime);
        if (options.onTurn) {
            auto turn = options.onTurn();
            if (turn.exitStatus) {
                return *turn.exitStatus;
            }
            wait = std::min(wait, turn.waitMs);
        }
        if (!forever) {
            wait = std::min(wait, options.afterMs - runtime.clock().nowMs());
        }
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::max(wait, 0.0)));
    }
    runtime.update();
    return writeScreenshot(runtime.stage(), options.pixelsPerUnit, options.screenshot) ? 0 : 1;
}

}  // namespace

bool writeScreenshot(const display::Stage& stage, double pixelsPerUnit, const std::string& file) {
    try {
        OffscreenRenderer renderer(stage, pixelsPerUnit);
        renderer.draw(stage);
        return renderer.savePng(file);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "screenshot: %s\n", e.what());
        return false;
    }
}

int runLoop(Runtime& runtime, const LoopOptions& options) {
    return options.headless ? runHeadless(runtime, options) : runWindow(runtime, options);
}

}  // namespace engine::sdl
