// Drawing a tree of 2,000 rectangles and 200 texts with the software renderer, against drawing
// the same primitives with SDL directly; and one tap's hit test on a tree of 2,000 objects.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/display.hpp"
#include "engine/input.hpp"
#include "engine/sdl/media.hpp"
#include "engine/sdl/renderer.hpp"
#include "engine/testing/harness.hpp"

namespace {

namespace display = engine::display;

constexpr int kRects = 2000;
constexpr int kTexts = 200;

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
        auto g = i % 10 == 0 ? display::newGroup(page.get()) : page;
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
    engine::sdl::Renderer renderer(s.renderer, 1);
    for (auto _ : state) {
        renderer.draw(h.stage());
    }
}
BENCHMARK(BM_DisplayTree)->Unit(benchmark::kMillisecond);

void BM_DirectSdl(benchmark::State& state) {
    Surface s;
    TTF_Font* font = engine::sdl::font(display::kSystemFont, 12);
    std::vector<SDL_Texture*> texts;
    std::vector<SDL_Rect> textRects;
    for (int i = 0; i < kTexts; ++i) {
        std::string label = "Trinkle " + std::to_string(i);
        SDL_Surface* t = TTF_RenderUTF8_Blended(font, label.c_str(), {255, 255, 255, 255});
        texts.push_back(SDL_CreateTextureFromSurface(s.renderer, t));
        textRects.push_back({(i * 11) % 300 - t->w / 2, (i * 17) % 460 - t->h / 2, t->w, t->h});
        SDL_FreeSurface(t);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        for (int i = 0; i < kRects; ++i) {
            SDL_SetRenderDrawColor(s.renderer, static_cast<Uint8>(i % 255), 80, 120, 255);
            SDL_Rect r{(i * 7) % 300, (i * 13) % 460, 20, 20};
            SDL_RenderFillRect(s.renderer, &r);
        }
        for (int i = 0; i < kTexts; ++i) {
            SDL_RenderCopy(s.renderer, texts[i], nullptr, &textRects[i]);
        }
    }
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
