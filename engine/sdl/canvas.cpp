#include "engine/sdl/canvas.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::sdl {
namespace {

std::string lowered(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The GL under an OpenGL renderer, as its driver names it ("llvmpipe (LLVM 15.0.6, 256 bits)").
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A prefix test, so "opengles2" passes as well as "opengl". Any other renderer gives the empty
    // text.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || lowered(info.name).rfind("opengl", 0) != 0) {
        return "";
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time, so nothing here links to GL; the string can be read only while a GL
    // context is current.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// The names are those of Mesa's software rasterizers. An empty name matches none of them, so a
// renderer without a GL name counts as hardware.
bool drawnInSoftware(const std::string& glName) {
    std::string name = lowered(glName);
    return name.find("llvmpipe") != std::string::npos ||
           name.find("softpipe") != std::string::npos || name.find("swrast") != std::string::npos;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// GLX_MESA_copy_sub_buffer: a rectangle of the back buffer shown without swapping buffers, so
// the back buffer keeps the last frame and a frame sends only what changed to the display.
std::function<void(const SDL_Rect&, int)> subBufferCopy(SDL_Window* window) {
    SDL_SysWMinfo wm;
    // SDL reads the version to know which layout of the structure the caller was built with, so it
    // must be set before the call.
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    using Extensions = const char* (*)(Display*, int);
    using Copy = void (*)(Display*, ::Window, int, int, int, int);
    auto extensions =
        reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const char* names = extensions != nullptr ? extensions(wm.info.x11.display, 0) : nullptr;
    auto copy = reinterpret_cast<Copy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    // A non-null address alone proves little, since GLX may return one for a function the driver
    // lacks; the extension must be listed too.
    if (names == nullptr ||
        std::string(names).find("GLX_MESA_copy_sub_buffer") == std::string::npos ||
        copy == nullptr) {
        return nullptr;
    }
    Display* display = wm.info.x11.display;
    ::Window drawable = wm.info.x11.window;
    // GL counts rows from the bottom of the window.
    return [display, drawable, copy](const SDL_Rect& r, int windowHeight) {
        // In a window 600 high, a rectangle at y 100 with height 50 starts at 600 - 100 - 50 = 450
        // from the bottom.
        copy(display, drawable, r.x, windowHeight - r.y - r.h, r.w, r.h);
    };
}
#else
std::function<void(const SDL_Rect&, int)> subBufferCopy(SDL_Window*) {
    return nullptr;
}
#endif

// An accelerated renderer, or null when the machine has none worth taking.
SDL_Renderer* acceleratedRenderer(SDL_Window* window, Drawing asked) {
    // Batched as SDL batches when no driver is named; the canvas flushes before its own GL.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Mesa's software GL (llvmpipe) would wake a pool of rasterising threads for every frame,
    // and a frame here mostly redraws a few small rectangles, which cost less drawn on this
    // thread than the pool's waking. Hardware drivers read no such setting; one the user set
    // stands.
    setenv("LP_NUM_THREADS", "0", 0);
    SDL_Renderer* sdl =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (sdl != nullptr && asked == Drawing::Auto && drawnInSoftware(glRendererName(sdl))) {
        SDL_DestroyRenderer(sdl);
        return nullptr;
    }
    return sdl;
}

// SDL's software renderer on the window's own pixels. SDL would otherwise put those pixels in
// a texture of an accelerated renderer, which is what is being avoided.
SDL_Renderer* softwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // The surface belongs to the window, so it is never freed here.
    return surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
}

}  // namespace

// SDL's render driver hint, when set, wins over the setting, and any driver but "software" counts
// as accelerated. A setting that is neither of the two known words means Auto.
Drawing chooseDrawing(const std::string& setting) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver != nullptr && *driver != '\0') {
        return lowered(driver) == "software" ? Drawing::Software : Drawing::Accelerated;
    }
    std::string asked = lowered(setting);
    return asked == "software"      ? Drawing::Software
           : asked == "accelerated" ? Drawing::Accelerated
                                    : Drawing::Auto;
}

std::unique_ptr<Canvas> Canvas::open(SDL_Window* window, Drawing asked, int width, int height,
                                     double pixelsPerUnit) {
    SDL_Renderer* sdl = asked != Drawing::Software ? acceleratedRenderer(window, asked) : nullptr;
    // Follows from what was obtained, not from what was asked: a null renderer, whether skipped,
    // failed or turned down, leads to software.
    Drawing drawing = sdl != nullptr ? Drawing::Accelerated : Drawing::Software;
    if (sdl == nullptr) {
        sdl = softwareRenderer(window);
    }
    if (sdl == nullptr) {
        std::fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
        return nullptr;
    }
    // From here the canvas owns the SDL renderer, so the failure return below destroys it as well.
    std::unique_ptr<Canvas> canvas(new Canvas(window, sdl, drawing, width, height, pixelsPerUnit));
    // Must come before attach, which creates a frame texture only when copyToFront_ is empty.
    if (drawing == Drawing::Accelerated && !glRendererName(sdl).empty()) {
        canvas->copyToFront_ = subBufferCopy(window);
    }
    if (!canvas->attach()) {
        std::fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
        return nullptr;
    }
    return canvas;
}

Canvas::Canvas(SDL_Window* window, SDL_Renderer* sdl, Drawing drawing, int width, int height,
               double pixelsPerUnit)
    : window_(window),
      sdl_(sdl),
      drawing_(drawing),
      width_(width),
      height_(height),
      pixelsPerUnit_(pixelsPerUnit) {}

Canvas::~Canvas() {
    // The texture has to go before the SDL renderer, which frees its own textures when destroyed.
    detach();
    if (sdl_ != nullptr) {
        SDL_DestroyRenderer(sdl_);
    }
}

// Lets go of the renderer and the frame texture, which belong to the SDL renderer.
void Canvas::detach() {
    renderer_.reset();
    if (frame_ != nullptr) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
}

// The frame texture and a renderer drawing into it; the first frame draws everything.
bool Canvas::attach() {
    detach();
    // The window's target keeps the content's shape; the frame's has its own size.
    if (drawing_ == Drawing::Accelerated) {
        SDL_RenderSetLogicalSize(sdl_, width_, height_);
    }
    showAll_ = true;
    if (copyToFront_ || onWindowPixels()) {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
    } else {
        frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_,
                                   height_);
        if (frame_ == nullptr || SDL_SetRenderTarget(sdl_, frame_) != 0) {
            return false;
        }
    }
    renderer_ = std::make_unique<Renderer>(sdl_, pixelsPerUnit_);
    return true;
}

// Returns the summed area of the changed rectangles, or 0 when nothing changed; the window is then
// left as it is.
long Canvas::frame(const display::Stage& stage) {
    if (!renderer_) {
        return 0;
    }
    std::vector<SDL_Rect> rects = renderer_->drawChanges(stage);
    long pixels = 0;
    for (const SDL_Rect& r : rects) {
        pixels += static_cast<long>(r.w) * r.h;
    }
    if (pixels == 0) {
        return 0;
    }
    if (drawing_ == Drawing::Software) {
        showSoftware(rects);
    } else if (copyToFront_) {
        showSubBuffers(rects);
    } else {
        showAccelerated();
    }
    return pixels;
}

// Maps content rectangles to the window, centred at one scale for both axes. Content of 320 by 480
// in a window of 800 by 960 gets scale 2 and a left margin of 80, so x 10 with width 5 becomes x
// 100 with width 10. The result keeps the order and count of the input, which showSoftware relies
// on.
std::vector<SDL_Rect> Canvas::inWindow(const std::vector<SDL_Rect>& rects, int width,
                                       int height) const {
    double scale =
        std::min(static_cast<double>(width) / width_, static_cast<double>(height) / height_);
    double left = (width - width_ * scale) / 2, top = (height - height_ * scale) / 2;
    auto at = [&](int v, double offset, bool up) {
        double p = offset + v * scale;
        // Edges round outwards so no changed pixel is missed: at scale 1.5 without a margin, x 1
        // with width 1 covers 1.5 to 3 and becomes 1 to 3.
        return static_cast<int>(up ? std::ceil(p) : std::floor(p));
    };
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& r : rects) {
        SDL_Rect to = {at(r.x, left, false), at(r.y, top, false), 0, 0};
        to.w = at(r.x + r.w, left, true) - to.x;
        to.h = at(r.y + r.h, top, true) - to.y;
        out.push_back(to);
    }
    return out;
}

// A window of the content's size keeps the frame in its own pixels, drawn on directly: a copy of
// every changed pixel spared. A resized one shows the frame texture scaled.
bool Canvas::onWindowPixels() const {
    SDL_Surface* surface = drawing_ == Drawing::Software ? SDL_GetWindowSurface(window_) : nullptr;
    return surface != nullptr && surface->w == width_ && surface->h == height_;
}

// The changed rectangles copied to the window's pixels, scaled to the window, and only they
// sent to the display.
void Canvas::showSoftware(const std::vector<SDL_Rect>& rects) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    std::vector<SDL_Rect> shown = inWindow(rects, surface->w, surface->h);
    if (frame_ != nullptr) {
        SDL_SetRenderTarget(sdl_, nullptr);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            SDL_RenderCopy(sdl_, frame_, &rects[i], &shown[i]);
        }
        SDL_SetRenderTarget(sdl_, frame_);
    }
    SDL_RenderFlush(sdl_);
    if (showAll_) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
    }
    showAll_ = false;
}

void Canvas::showSubBuffers(const std::vector<SDL_Rect>& rects) {
    // Queued drawing has to reach the back buffer before any of it is copied.
    SDL_RenderFlush(sdl_);
    int width = 0, height = 0;
    // The size in pixels, which can differ from the window's size in screen units; the copy needs
    // this height to flip the rows.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    std::vector<SDL_Rect> shown =
        showAll_ ? std::vector<SDL_Rect>{{0, 0, width, height}} : inWindow(rects, width, height);
    for (const SDL_Rect& r : shown) {
        copyToFront_(r, height);
    }
    showAll_ = false;
}

void Canvas::showAccelerated() {
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    // After a present the back buffer's contents are undefined, so the whole frame is copied each
    // time. The logical size set in attach scales and centres it, and the clear leaves the margins
    // black.
    SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
    SDL_RenderPresent(sdl_);
    SDL_SetRenderTarget(sdl_, frame_);
}

// A resized window has new pixels, which the software renderer must draw on afresh.
void Canvas::lost() {
    if (copyToFront_) {
        // The back buffer held the last frame, so it must be drawn again in full after the clear.
        renderer_->forgetFrame();
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        showAll_ = true;
        return;
    }
    if (drawing_ == Drawing::Software) {
        // The frame texture goes while its SDL renderer still exists, and the new renderer is then
        // made on the window's new surface.
        detach();
        SDL_DestroyRenderer(sdl_);
        sdl_ = softwareRenderer(window_);
        if (sdl_ != nullptr) {
            SDL_Surface* surface = SDL_GetWindowSurface(window_);
            // Blackens the margins, which later copies of the content do not touch.
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        }
    }
    if (sdl_ == nullptr || !attach()) {
        std::fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
    }
}

// Shows the last frame again without drawing the stage.
void Canvas::reshow() {
    if (!renderer_) {
        return;
    }
    if (drawing_ == Drawing::Software) {
        SDL_UpdateWindowSurface(window_);
    } else if (copyToFront_) {
        showAll_ = true;
        // An empty list is enough, because showAll_ replaces it with the whole window.
        showSubBuffers({});
    } else {
        showAccelerated();
    }
}

// Gives for instance "opengl on llvmpipe (LLVM 15.0.6, 256 bits)", or just SDL's name when there
// is no GL beneath.
std::string Canvas::rendererName() const {
    SDL_RendererInfo info{};
    std::string name = SDL_GetRendererInfo(sdl_, &info) == 0 ? info.name : "";
    std::string gl = glRendererName(sdl_);
    return gl.empty() ? name : name + " on " + gl;
}

}  // namespace engine::sdl
