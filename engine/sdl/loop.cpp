#include "engine/sdl/loop.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/input.hpp"
#include "engine/native_layer.hpp"
#include "engine/network.hpp"
#include "engine/sdl/canvas.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/transition.hpp"

namespace engine::sdl {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// With nothing due the loop sleeps until an event; a whole day stands for "until woken".
constexpr double kForeverMs = 24.0 * 3600 * 1000;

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

// Ends the window loop's wait for events; safe from any thread.
void pushWake(Uint32 wakeEvent) {
    SDL_Event e{};
    e.type = wakeEvent;
    SDL_PushEvent(&e);
}

// How long the loop may sleep before the next thing it has to do.
double waitMs(Runtime& runtime) {
    if (runtime.animating() || display::dirty()) {
        return kFrameMs;
    }
    double due = runtime.nextDueMs();
    return due < 0 ? kForeverMs : std::max(0.0, due - runtime.clock().nowMs());
}

int wholeMs(double ms) {
    return static_cast<int>(std::ceil(std::clamp(ms, 0.0, kForeverMs)));
}

// The network while it waits for replies: then the loop sleeps on its sockets too.
network::Network* awaitedNetwork(Runtime& runtime) {
    auto* net = runtime.find<network::Network>();
    return net != nullptr && net->busy() ? net : nullptr;
}

// The window's own events: its pixels lost, resized or uncovered.
void windowEvent(const SDL_Event& e, Canvas& canvas) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        canvas.lost();
        display::markDirty();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        canvas.reshow();
    }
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

// Waits on the network's sockets on a thread of its own while the loop waits on window events,
// and wakes the loop with an event when a transfer has work. The network is touched by that
// thread only between start() and stop(), while the loop thread leaves it alone.
class SocketWatch {
  public:
    explicit SocketWatch(Uint32 wakeEvent) : wakeEvent_(wakeEvent), thread_([this] { run(); }) {}
    ~SocketWatch() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    void start(network::Network& net, int maxMs) {
        std::lock_guard lock(mutex_);
        net_ = &net;
        maxMs_ = maxMs;
        stopping_ = false;
        polling_ = true;
        changed_.notify_all();
    }
    // Returns once the thread has let go of the network.
    void stop() {
        std::unique_lock lock(mutex_);
        if (!polling_) {
            return;
        }
        stopping_ = true;
        net_->wake();
        changed_.wait(lock, [this] { return !polling_; });
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return polling_ || quit_; });
            if (quit_) {
                return;
            }
            lock.unlock();
            net_->wait(maxMs_);
            lock.lock();
            if (!stopping_) {
                pushWake(wakeEvent_);
            }
            polling_ = false;
            changed_.notify_all();
        }
    }

    Uint32 wakeEvent_;
    std::mutex mutex_;
    std::condition_variable changed_;
    network::Network* net_ = nullptr;
    int maxMs_ = 0;
    bool polling_ = false, stopping_ = false, quit_ = false;
    std::thread thread_;
};

// The headless loop's sleep, which a sound finishing on the mixer's thread can end early.
class Sleeper {
  public:
    void sleep(double ms) {
        std::unique_lock lock(mutex_);
        woken_.wait_for(lock, std::chrono::duration<double, std::milli>(ms),
                        [this] { return wake_; });
        wake_ = false;
    }
    void wake() {
        {
            std::lock_guard lock(mutex_);
            wake_ = true;
        }
        woken_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;
};

// Lets a finishing sound wake the loop while it runs.
struct WakerScope {
    explicit WakerScope(std::function<void()> waker) { audio::setLoopWaker(std::move(waker)); }
    ~WakerScope() { audio::setLoopWaker(nullptr); }
    WakerScope(const WakerScope&) = delete;
    WakerScope& operator=(const WakerScope&) = delete;
};

// The window's turns hold the tweens they make until their frame is on show.
struct HoldingScope {
    explicit HoldingScope(Runtime& runtime) : runtime(runtime) {
        runtime.tweens().setHolding(true);
    }
    ~HoldingScope() {
        runtime.tweens().setHolding(false);
        runtime.tweens().startHeld(runtime.clock().nowMs());
    }
    HoldingScope(const HoldingScope&) = delete;
    HoldingScope& operator=(const HoldingScope&) = delete;
    Runtime& runtime;
};

struct Window {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<Canvas> canvas;
};

std::optional<Window> openWindow(const LoopOptions& options, int w, int h) {
    Window win;
    win.window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE));
    if (!win.window) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return std::nullopt;
    }
    win.canvas = Canvas::open(win.window.get(), chooseDrawing(options.renderer), w, h,
                              options.pixelsPerUnit);
    if (!win.canvas) {
        return std::nullopt;
    }
    return win;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The frame log of LoopOptions::frameLog; a run without one writes nothing. It is written out
// as its buffer fills and at the end, so that measuring frames adds no write to each of them.
class FrameLog {
  public:
    FrameLog(const std::string& file, const Canvas& canvas)
        : out_(file.empty() ? nullptr : std::fopen(file.c_str(), "w")) {
        if (out_ != nullptr) {
            std::fprintf(out_, "renderer %s\n", canvas.rendererName().c_str());
        }
    }
    ~FrameLog() {
        if (out_ != nullptr) {
            std::fclose(out_);
        }
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void frame(double clockMs, double turnCpuMs, long pixels) {
        if (out_ != nullptr) {
            std::fprintf(out_, "frame %.1f %.3f %ld\n", clockMs, turnCpuMs, pixels);
        }
    }

  private:
    std::FILE* out_;
};

// The longest wait before the next turn; the input script may shorten it or end the loop.
std::optional<int> planTurn(Runtime& runtime, const LoopOptions& options, double& wait) {
    wait = waitMs(runtime);
    if (options.onTurn) {
        auto turn = options.onTurn();
        if (turn.exitStatus) {
            return turn.exitStatus;
        }
        wait = std::min(wait, turn.waitMs);
    }
    return std::nullopt;
}

// Sleeps on window events and, while replies are awaited, on the network's sockets; the event
// that wakes it stays queued for the next turn.
void sleepOnEvents(Runtime& runtime, SocketWatch& watch, double wait) {
    network::Network* net = awaitedNetwork(runtime);
    if (net != nullptr) {
        watch.start(*net, wholeMs(wait));
    }
    SDL_WaitEventTimeout(nullptr, wholeMs(wait));
    watch.stop();
}

int runWindow(Runtime& runtime, const LoopOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot open a window: %s (try --headless --screenshot FILE)\n",
                     SDL_GetError());
        return 1;
    }
    double ppu = options.pixelsPerUnit;
    const auto& stage = runtime.stage();
    auto win =
        openWindow(options, pixels(stage.contentWidth(), ppu), pixels(stage.contentHeight(), ppu));
    if (!win) {
        return 1;
    }
    Canvas& canvas = *win->canvas;
    FrameLog log(options.frameLog, canvas);
    Uint32 wakeEvent = SDL_RegisterEvents(1);
    SocketWatch watch(wakeEvent);
    WakerScope waker([wakeEvent] { pushWake(wakeEvent); });
    HoldingScope holding(runtime);
    bool running = true;
    display::markDirty();
    while (running) {
        double turnCpu = cpuMs();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            windowEvent(e, canvas);
            handleEvent(e, ppu, running, options);
        }
        // The input script acts where window input does, ahead of the turn's update.
        LoopOptions::Turn input = options.onTurn ? options.onTurn() : LoopOptions::Turn{};
        if (input.exitStatus) {
            return *input.exitStatus;
        }
        runtime.update();
        if (display::dirty()) {
            display::clearDirty();
            long captures = canvas.layersCaptured(), pixels = canvas.frame(runtime.stage());
            if (pixels > 0 || canvas.layersCaptured() != captures) {
                log.frame(runtime.clock().nowMs(), cpuMs() - turnCpu, pixels);
            }
            // A slide starts once the frames that built its pages and drew them into their
            // layers are on show.
            if (canvas.layersWaiting()) {
                display::markDirty();
            } else {
                runtime.tweens().startHeld(runtime.clock().nowMs());
            }
        }
        // Nothing to draw before the next frame is due and no reply awaited: the next slide's
        // layers are made ready now, not in the midst of one that has just begun.
        const double untilDue = waitMs(runtime);
        if (untilDue > kFrameMs && !runtime.servicesBusy()) {
            canvas.rest();
        }
        if (running) {
            sleepOnEvents(runtime, watch, std::min(untilDue, input.waitMs));
        }
    }
    return 0;
}

// The screen is at rest when the last step changed nothing on it, nothing tweens (not even in a
// delay) and no reply is awaited: a page that has slid in and shows what it waited for.
bool atRest(Runtime& runtime) {
    return !display::dirty() && runtime.tweens().running() == 0 && !runtime.servicesBusy();
}

// The screenshot's clock: when the screen last came to rest (negative: it moves now).
struct RestWatch {
    double sinceMs = -1;

    void observe(bool resting, double nowMs) {
        sinceMs = !resting ? -1 : sinceMs < 0 ? nowMs : sinceMs;
    }
    // How long before the shot is due: the rest must last afterMs. A screen that moves is looked
    // at again a frame later; one that never rests is taken after kRestlessMs anyway.
    double untilShotMs(double afterMs, double nowMs) const {
        double restless = afterMs + kRestlessMs - nowMs;
        return std::min(sinceMs < 0 ? kFrameMs : sinceMs + afterMs - nowMs, restless);
    }
    static constexpr double kRestlessMs = 30000;
};

int runHeadless(Runtime& runtime, const LoopOptions& options) {
    Sleeper sleeper;
    WakerScope waker([&sleeper] { sleeper.wake(); });
    bool forever = options.screenshot.empty();
    RestWatch rest;
    while (true) {
        runtime.update();
        rest.observe(atRest(runtime), runtime.clock().nowMs());
        display::clearDirty();
        double wait = 0;
        if (auto status = planTurn(runtime, options, wait)) {
            return *status;
        }
        if (!forever) {
            double untilShot = rest.untilShotMs(options.afterMs, runtime.clock().nowMs());
            if (untilShot <= 0) {
                break;
            }
            wait = std::min(wait, untilShot);
        }
        if (network::Network* net = awaitedNetwork(runtime)) {
            net->wait(wholeMs(wait));
        } else {
            sleeper.sleep(std::max(wait, 0.0));
        }
    }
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
