// CPU per frame of a page slide at twice the design size (640x960) in the software renderer: two
// list pages slide across each other as the router
// slides them (one tween on each page), against the same two pages moved by hand, which draws
// both whole pages every frame. Each slide lasts 250 ms at 60 frames a second, and starts again
// once it ends.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/display.hpp"
#include "engine/resources.hpp"
#include "engine/sdl/renderer.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"

namespace {

namespace display = engine::display;
namespace transition = engine::transition;

constexpr double kScale = 2;
constexpr double kSlideMs = 250;
constexpr double kFrameMs = 1000.0 / 60;

struct Surface {
    explicit Surface(Uint32 format)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, format)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {}
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    ~Surface() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// As the game's list pages are laid out: a background, a header, eight rows of a list box with a
// name and an arrow, and two buttons.
std::shared_ptr<display::Group> page(const std::string& background, const std::string& name) {
    auto group = display::newGroup();
    display::newImage(group.get(), background)->setPosition(160, 240);
    auto header =
        display::newImageRect(group.get(), "images/menu_pages/header_screen.png", 320, 60);
    header->setPosition(160, 30);
    display::newText(group.get(), name, 160, 30, display::kSystemFontBold, 20);
    for (int row = 0; row < 8; ++row) {
        auto r = display::newGroup(group.get());
        r->setY(80 + row * 40);
        display::newImageRect(r.get(), "images/menu_pages/listbox_empty.png", 300, 32)
            ->setPosition(160, 16);
        display::newText(r.get(), name + " " + std::to_string(row), 100, 16, display::kSystemFont,
                         14);
        display::newImage(r.get(), "images/forward.png")->setPosition(290, 16);
    }
    for (int i = 0; i < 2; ++i) {
        display::newImageRect(group.get(), "images/buttons/arena_arena_UP.png", 120, 60)
            ->setPosition(90 + i * 140, 430);
    }
    return group;
}

struct Pages {
    engine::testing::Harness harness;
    Surface surface;
    engine::sdl::Renderer renderer{surface.renderer, kScale};
    std::shared_ptr<display::Group> old, shown;

    // The headless renderer draws on ARGB8888, as the layers are kept; before them it drew on
    // RGBA32, which converts every texture it copies.
    explicit Pages(Uint32 format = SDL_PIXELFORMAT_ARGB8888) : surface(format) {
        engine::resources::setRoot(DROSSMOOR_ASSETS_DIR);
        old = page("images/home_bg.jpg", "Home");
        shown = page("images/arena_bg.jpg", "Arena");
        renderer.draw(harness.stage());
    }
    double width() { return harness.stage().contentWidth(); }
};

void slideByHand(benchmark::State& state, Pages& p) {
    double at = 0;
    for (auto _ : state) {
        double k = at / kSlideMs;
        p.old->setX(-p.width() * k);
        p.shown->setX(p.width() * (1 - k));
        p.renderer.draw(p.harness.stage());
        at = at + kFrameMs > kSlideMs ? 0 : at + kFrameMs;
    }
}

void BM_SlideRedrawingBothPagesOnRgba32(benchmark::State& state) {
    Pages p(SDL_PIXELFORMAT_RGBA32);
    slideByHand(state, p);
}
BENCHMARK(BM_SlideRedrawingBothPagesOnRgba32)->Unit(benchmark::kMillisecond);

void BM_SlideRedrawingBothPages(benchmark::State& state) {
    Pages p;
    slideByHand(state, p);
}
BENCHMARK(BM_SlideRedrawingBothPages)->Unit(benchmark::kMillisecond);

void BM_SlideOfTweenedPages(benchmark::State& state) {
    Pages p;
    for (auto _ : state) {
        if (p.harness.runtime().tweens().running() == 0) {
            p.old->setX(0);
            transition::to(p.old, {.x = -p.width(), .time = kSlideMs});
            transition::from(p.shown, {.x = p.width(), .time = kSlideMs});
        }
        p.harness.advance(kFrameMs);
        p.renderer.draw(p.harness.stage());
    }
}
BENCHMARK(BM_SlideOfTweenedPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
