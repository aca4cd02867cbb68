// Drawing a tree of 2,000 rectangles and 200 texts with the software renderer, against drawing
// the same primitives with SDL's geometry calls directly; and one tap's hit test on a tree of
// 2,000 objects.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/display.hpp"
#include "engine/input.hpp"
#include "engine/sdl/fonts.hpp"
#include "engine/sdl/renderer.hpp"
#include "engine/testing/harness.hpp"

namespace {

namespace display = engine::display;

// Two of the benchmarks draw the same picture on a 320 by 480 software surface: one walks the
// engine's tree, the other loops over flat quads. Both take positions and colours from the same
// index formulas, so a change to one must be made to the other or the times stop being comparable.
// The third draws nothing and sends taps through the harness. Setup runs before each timed loop.
constexpr int kRects = 2000;
constexpr int kTexts = 200;

// Members initialise in declaration order, so the surface must stay above the renderer made on it.
// The destructor goes the other way, because the renderer draws into the surface's pixels.
struct Surface {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Surface() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

void buildTree() {
    auto page = display::newGroup();
    for (int i = 0; i < kRects; ++i) {
        // Indices 0, 10, 20 and so on each get a new group holding one rectangle, which makes 200
        // groups; the other 1,800 rectangles sit directly in the page.
        auto g = i % 10 == 0 ? display::newGroup(page.get()) : page;
        // x repeats every 300 indices and y every 460, so a pair recurs only after 6,900 and no
        // two rectangles share a position.
        auto r = display::newRect(g.get(), (i * 7) % 300, (i * 13) % 460, 20, 20);
        r->setFillColor({static_cast<std::uint8_t>(i % 255), 80, 120, 255});
    }
    for (int i = 0; i < kTexts; ++i) {
        display::newText(page.get(), "Trinkle " + std::to_string(i), (i * 11) % 300, (i * 17) % 460,
                         display::kSystemFont, 12);
    }
}

void BM_DisplayTree(benchmark::State& state) {
    engine::testing::Harness h;
    buildTree();
    Surface s;
    // Locals are destroyed in reverse order, so the engine's renderer goes before the SDL renderer
    // it was given.
    engine::sdl::Renderer renderer(s.renderer, 1);
    for (auto _ : state) {
        renderer.draw(h.stage());
    }
}
BENCHMARK(BM_DisplayTree)->Unit(benchmark::kMillisecond);

// One quad as the engine draws its shapes, images and texts: SDL_RenderGeometry, two triangles.
void geometryQuad(SDL_Renderer* renderer, SDL_Texture* texture, SDL_FRect r, SDL_Color c) {
    // Corners run clockwise from the top left, with texture coordinates from 0 to 1. A rectangle
    // at 10,20 sized 30 by 40 gives 10,20, then 40,20, then 40,60, then 10,60.
    SDL_Vertex v[4] = {{{r.x, r.y}, c, {0, 0}},
                       {{r.x + r.w, r.y}, c, {1, 0}},
                       {{r.x + r.w, r.y + r.h}, c, {1, 1}},
                       {{r.x, r.y + r.h}, c, {0, 1}}};
    // Both triangles share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
}

// The same primitives drawn with SDL directly, with the geometry calls the engine makes.
void BM_DirectSdl(benchmark::State& state) {
    Surface s;
    TTF_Font* font = engine::sdl::font(display::kSystemFont, 12);
    std::vector<SDL_Texture*> texts;
    std::vector<SDL_FRect> textRects;
    for (int i = 0; i < kTexts; ++i) {
        std::string label = "Trinkle " + std::to_string(i);
        SDL_Surface* t = TTF_RenderUTF8_Blended(font, label.c_str(), {255, 255, 255, 255});
        texts.push_back(SDL_CreateTextureFromSurface(s.renderer, t));
        // Centres each text on its point, using integer halves: a width of 61 at i = 1 gives x =
        // 11 - 30 = -19, partly off the surface.
        textRects.push_back({static_cast<float>((i * 11) % 300 - t->w / 2),
                             static_cast<float>((i * 17) % 460 - t->h / 2),
                             static_cast<float>(t->w), static_cast<float>(t->h)});
        SDL_FreeSurface(t);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        for (int i = 0; i < kRects; ++i) {
            SDL_Color c{static_cast<Uint8>(i % 255), 80, 120, 255};
            geometryQuad(
                s.renderer, nullptr,
                {static_cast<float>((i * 7) % 300), static_cast<float>((i * 13) % 460), 20, 20}, c);
        }
        for (int i = 0; i < kTexts; ++i) {
            geometryQuad(s.renderer, texts[i], textRects[i], {255, 255, 255, 255});
        }
    }
    // The textures belong to s.renderer, so they must go before s is destroyed at the end of the
    // function.
    for (auto* t : texts) {
        SDL_DestroyTexture(t);
    }
}
BENCHMARK(BM_DirectSdl)->Unit(benchmark::kMillisecond);

void BM_HitTest2000(benchmark::State& state) {
    engine::testing::Harness h;
    auto page = display::newGroup();
    for (int i = 0; i < 2000; ++i) {
        auto r = display::newRect(page.get(), (i * 7) % 300, (i * 13) % 460, 20, 20);
        r->addEventListener("touch", [](const display::TouchEvent&) { return false; });
    }
    for (auto _ : state) {
        h.tapAt(160, 240);
    }
}
BENCHMARK(BM_HitTest2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
