#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/display.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"

namespace {

namespace display = engine::display;

struct Canvas {
    engine::sdl::OffscreenRenderer renderer;
    explicit Canvas(const display::Stage& stage) : renderer(stage, 1) {}
    std::uint32_t at(int x, int y) const { return renderer.pixel(x, y); }
};

// Largest difference of one channel between the two canvases.
int largestDifference(const Canvas& a, const Canvas& b) {
    int worst = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 320; ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                int d = static_cast<int>((a.at(x, y) >> shift) & 0xff) -
                        static_cast<int>((b.at(x, y) >> shift) & 0xff);
                worst = std::max(worst, std::abs(d));
            }
        }
    }
    return worst;
}

// A page half see-through where nothing is behind it (a clear layer must not darken it), with
// an opaque panel whose colour changes mid-slide.
TEST(Renderer, APageSlidingAsALayerShowsWhatDrawingItDirectlyShows) {
    engine::testing::Harness h;
    auto page = display::newGroup();
    auto veil = display::newRect(page.get(), 0, 0, 320, 240);
    veil->setFillColor({200, 120, 40, 96});
    auto panel = display::newRect(page.get(), 40, 300, 200, 100);
    panel->setFillColor({10, 200, 90, 255});
    display::newText(page.get(), "Trinkles", 160, 200, display::kSystemFont, 18);
    Canvas layered(h.stage()), direct(h.stage());
    // 20 pixels a frame, so both ways of drawing place the page on whole pixels.
    constexpr double kFrameMs = 1000.0 / 60;
    engine::transition::from(page, {.x = 320, .time = 16 * kFrameMs});
    auto compare = [&](const char* when) {
        layered.renderer.draw(h.stage());
        page->endMove();
        direct.renderer.draw(h.stage());
        page->beginMove();
        EXPECT_LE(largestDifference(layered, direct), 3) << when;
    };
    for (int frame = 0; frame < 6; ++frame) {
        h.advance(kFrameMs);
        compare("sliding");
    }
    panel->setFillColor({250, 20, 20, 255});
    h.advance(kFrameMs);
    compare("after the panel changed");
    display::newCircle(page.get(), 100, 100, 30)->setFillColor({0, 0, 255, 128});
    h.advance(kFrameMs);
    compare("after a circle came in");
}

}  // namespace
