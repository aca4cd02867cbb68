/*
 * Renders a stage into an SDL surface in memory and reads the result back as pixels or a PNG. The
 * constructor fixes the surface's size from the stage it is given, then puts a software renderer
 * on that surface and a Renderer on top, which does the drawing and keeps the counters. Draw calls
 * go down through those layers, while the reading methods present first and then look at the
 * surface itself. Until something has been drawn, they have no frame to show.
 */
#include "engine/sdl/offscreen.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/sdl/renderer.hpp"

namespace engine::sdl {

namespace {

Pixels copyPixels(SDL_Surface* surface) {
    Pixels out{.width = surface->w, .height = surface->h};
    out.argb.resize(static_cast<std::size_t>(surface->w) * surface->h);
    // The source pitch may include padding at the end of a row, while the output rows are packed
    // at four bytes a pixel, as Pixels::at expects.
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), surface->w * 4);
    return out;
}

}  // namespace

std::optional<Pixels> readPng(const std::string& file) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (surface == nullptr) {
        return std::nullopt;
    }
    Pixels out = copyPixels(surface);
    SDL_FreeSurface(surface);
    return out;
}

int pixels(double units, double pixelsPerUnit) {
    // At 2 pixels a unit, 100.3 units give 200.6, rounded to 201; 0.2 units give 0.4, which rounds
    // to 0 and is raised to 1, so no side of the surface is empty.
    return std::max(1, static_cast<int>(std::lround(units * pixelsPerUnit)));
}

struct OffscreenRenderer::Surface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Renderer> drawer;
    ~Surface() {
        // The order matters: the drawer holds textures made by the renderer, and the renderer
        // draws into the surface, so each goes before what it depends on.
        drawer.reset();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
};

OffscreenRenderer::OffscreenRenderer(const display::Stage& stage, double pixelsPerUnit)
    : surface_(std::make_unique<Surface>()) {
    surface_->surface = SDL_CreateRGBSurfaceWithFormat(
        0, pixels(stage.contentWidth(), pixelsPerUnit),
        pixels(stage.contentHeight(), pixelsPerUnit), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_->surface == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
    surface_->renderer = SDL_CreateSoftwareRenderer(surface_->surface);
    if (surface_->renderer == nullptr) {
        // The surface made above is not leaked: surface_ is already constructed, so its destructor
        // runs when the constructor throws.
        throw std::runtime_error(SDL_GetError());
    }
    surface_->drawer = std::make_unique<Renderer>(surface_->renderer, pixelsPerUnit);
}

OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::draw(const display::Stage& stage) {
    surface_->drawer->draw(stage);
}

std::vector<Rectangle> OffscreenRenderer::drawChanges(const display::Stage& stage) {
    std::vector<Rectangle> drawn;
    for (const SDL_Rect& r : surface_->drawer->drawChanges(stage)) {
        drawn.push_back({r.x, r.y, r.w, r.h});
    }
    return drawn;
}

long OffscreenRenderer::framesDrawn() const {
    return surface_->drawer->framesDrawn();
}

long OffscreenRenderer::layersCaptured() const {
    return surface_->drawer->layersCaptured();
}

long OffscreenRenderer::picturesRead() const {
    return surface_->drawer->picturesRead();
}

long OffscreenRenderer::layerPixelsBlended() const {
    return surface_->drawer->layerPixelsBlended();
}

long OffscreenRenderer::texturesMade() const {
    return surface_->drawer->texturesMade();
}

bool OffscreenRenderer::layersWaiting() const {
    return surface_->drawer->layersWaiting();
}

void OffscreenRenderer::rest() {
    surface_->drawer->rest();
}

std::uint32_t OffscreenRenderer::pixel(int x, int y) const {
    // SDL may still hold queued drawing commands; presenting carries them out, so the surface's
    // memory is up to date.
    SDL_RenderPresent(surface_->renderer);
    const SDL_Surface* s = surface_->surface;
    // The pitch is in bytes, hence the division by four: with a pitch of 800, pixel (5, 2) is at
    // index 405. The coordinates are not checked and must lie within the surface.
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

Pixels OffscreenRenderer::drawnPixels() const {
    SDL_RenderPresent(surface_->renderer);
    return copyPixels(surface_->surface);
}

bool OffscreenRenderer::savePng(const std::string& file) const {
    SDL_RenderPresent(surface_->renderer);
    if (IMG_SavePNG(surface_->surface, file.c_str()) != 0) {
        std::fprintf(stderr, "screenshot: cannot write %s: %s\n", file.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine::sdl
