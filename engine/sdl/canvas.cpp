#include "engine/sdl/canvas.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine::sdl {
namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The GL under an OpenGL renderer, as its driver names it ("llvmpipe (LLVM 15.0.6, 256 bits)").
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || lowered(info.name).rfind("opengl", 0) != 0) {
        return "";
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

bool drawnInSoftware(const std::string& glName) {
    std::string name = lowered(glName);
    return name.find("llvmpipe") != std::string::npos ||
           name.find("softpipe") != std::string::npos || name.find("swrast") != std::string::npos;
}

// An accelerated renderer, or null when the machine has none worth taking.
SDL_Renderer* acceleratedRenderer(SDL_Window* window, Drawing asked) {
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
    return surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
}

}  // namespace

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
    Drawing drawing = sdl != nullptr ? Drawing::Accelerated : Drawing::Software;
    if (sdl == nullptr) {
        sdl = softwareRenderer(window);
    }
    if (sdl == nullptr) {
        std::fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Canvas> canvas(new Canvas(window, sdl, drawing, width, height, pixelsPerUnit));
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
    renderer_.reset();
    if (frame_ != nullptr) {
        SDL_DestroyTexture(frame_);
    }
    if (sdl_ != nullptr) {
        SDL_DestroyRenderer(sdl_);
    }
}

// The frame texture and a renderer drawing into it; the first frame draws everything.
bool Canvas::attach() {
    renderer_.reset();
    if (frame_ != nullptr) {
        SDL_DestroyTexture(frame_);
    }
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_,
                               height_);
    // The window's target keeps the content's shape; the frame's has its own size.
    if (drawing_ == Drawing::Accelerated) {
        SDL_RenderSetLogicalSize(sdl_, width_, height_);
    }
    if (frame_ == nullptr || SDL_SetRenderTarget(sdl_, frame_) != 0) {
        return false;
    }
    showAll_ = true;
    renderer_ = std::make_unique<Renderer>(sdl_, pixelsPerUnit_);
    renderer_->setTarget(frame_);
    return true;
}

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
    } else {
        showAccelerated();
    }
    return pixels;
}

// The changed rectangles copied to the window's pixels, scaled to the window, and only they
// sent to the display.
void Canvas::showSoftware(const std::vector<SDL_Rect>& rects) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    double scale = std::min(static_cast<double>(surface->w) / width_,
                            static_cast<double>(surface->h) / height_);
    double left = (surface->w - width_ * scale) / 2, top = (surface->h - height_ * scale) / 2;
    auto at = [&](int v, double offset, bool up) {
        double p = offset + v * scale;
        return static_cast<int>(up ? std::ceil(p) : std::floor(p));
    };
    std::vector<SDL_Rect> shown;
    SDL_SetRenderTarget(sdl_, nullptr);
    for (const SDL_Rect& r : rects) {
        SDL_Rect to = {at(r.x, left, false), at(r.y, top, false), 0, 0};
        to.w = at(r.x + r.w, left, true) - to.x;
        to.h = at(r.y + r.h, top, true) - to.y;
        SDL_RenderCopy(sdl_, frame_, &r, &to);
        shown.push_back(to);
    }
    SDL_RenderFlush(sdl_);
    SDL_SetRenderTarget(sdl_, frame_);
    if (showAll_) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
    }
    showAll_ = false;
}

void Canvas::showAccelerated() {
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
    SDL_RenderPresent(sdl_);
    SDL_SetRenderTarget(sdl_, frame_);
}

// A resized window has new pixels, which the software renderer must draw on afresh.
void Canvas::lost() {
    if (drawing_ == Drawing::Software) {
        renderer_.reset();
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
        SDL_DestroyRenderer(sdl_);
        sdl_ = softwareRenderer(window_);
        if (sdl_ != nullptr) {
            SDL_Surface* surface = SDL_GetWindowSurface(window_);
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        }
    }
    if (sdl_ == nullptr || !attach()) {
        std::fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
    }
}

void Canvas::reshow() {
    if (!renderer_) {
        return;
    }
    if (drawing_ == Drawing::Software) {
        SDL_UpdateWindowSurface(window_);
    } else {
        showAccelerated();
    }
}

std::string Canvas::rendererName() const {
    SDL_RendererInfo info{};
    std::string name = SDL_GetRendererInfo(sdl_, &info) == 0 ? info.name : "";
    std::string gl = glRendererName(sdl_);
    return gl.empty() ? name : name + " on " + gl;
}

}  // namespace engine::sdl
