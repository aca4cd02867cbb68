#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.hpp"
#include "engine/resources.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"
#include "tests/support/pixels.hpp"

namespace {

namespace display = engine::display;
using testsupport::channelDifference;

struct Canvas {
    engine::sdl::OffscreenRenderer renderer;
    explicit Canvas(const display::Stage& stage) : renderer(stage, 1) {}
    std::uint32_t at(int x, int y) const { return renderer.pixel(x, y); }
};

int largestDifference(const Canvas& a, const Canvas& b) {
    return testsupport::largestDifference(a.renderer.drawnPixels(), b.renderer.drawnPixels());
}

// A see-through veil over the page's top and an opaque panel; the panel, to change mid-slide.
struct Box {
    double x, y, w, h;
};
std::shared_ptr<display::Rect> addVeilAndPanel(display::Group& page, double veilHeight, Box panel) {
    display::newRect(&page, 0, 0, 320, veilHeight)->setFillColor({200, 120, 40, 96});
    auto shape = display::newRect(&page, panel.x, panel.y, panel.w, panel.h);
    shape->setFillColor({10, 200, 90, 255});
    return shape;
}

using Change = std::pair<const char*, std::function<void()>>;

// Slides the page in, comparing each frame drawn as a layer against the page drawn directly;
// each change comes in mid-slide.
void expectSlideAsDrawnDirectly(engine::testing::Harness& h,
                                const std::shared_ptr<display::Group>& page,
                                const std::vector<Change>& changes) {
    Canvas layered(h.stage()), direct(h.stage());
    // 20 pixels a frame, so both ways of drawing place the page on whole pixels.
    constexpr double kFrameMs = 1000.0 / 60;
    engine::transition::from(page, {.x = 320, .time = 16 * kFrameMs});
    auto compare = [&](const char* when) {
        h.advance(kFrameMs);
        layered.renderer.draw(h.stage());
        page->endMove();
        direct.renderer.draw(h.stage());
        page->beginMove();
        EXPECT_LE(largestDifference(layered, direct), 3) << when;
    };
    for (int frame = 0; frame < 6; ++frame) {
        compare("sliding");
    }
    for (const auto& [when, change] : changes) {
        change();
        compare(when);
    }
}

// A page half see-through where nothing is behind it (a clear layer must not darken it), with
// an opaque panel whose colour changes mid-slide, and hidden bands reaching past the screen
// that are shown mid-slide.
TEST(Renderer, APageSlidingAsALayerShowsWhatDrawingItDirectlyShows) {
    engine::testing::Harness h;
    auto page = display::newGroup();
    auto panel = addVeilAndPanel(*page, 240, {40, 300, 200, 100});
    display::newText(page.get(), "Trinkles", 160, 200, display::kSystemFont, 18);
    auto bands = display::newGroup();
    page->insert(bands);
    display::newRect(bands.get(), -200, 0, 200, 480);
    display::newRect(bands.get(), 0, 440, 320, 40)->setFillColor({90, 90, 200, 255});
    bands->setVisible(false);
    expectSlideAsDrawnDirectly(
        h, page,
        {{"after the panel changed",
          [&] {
              panel->setFillColor({250, 20, 20, 255});
          }},
         {"after a circle came in",
          [&] {
              display::newCircle(page.get(), 100, 100, 30)->setFillColor({0, 0, 255, 128});
          }},
         {"after the bands were shown", [&] { bands->setVisible(true); }}});
}

// A page moving through places where (x + 1) - x is not 1 in doubles is still only moved: it
// slides as the layer it was drawn into once, not drawn again at every such place.
TEST(Renderer, APageSlidesAsOneLayerThroughPlacesWhereAUnitStepRoundsOff) {
    engine::testing::Harness h;
    auto page = display::newGroup();
    display::newRect(page.get(), 0, 0, 320, 480)->setFillColor({20, 40, 60, 255});
    display::newText(page.get(), "Trinkles", 160, 200, display::kSystemFont, 18);
    // Just below powers of two, where x + 1 reaches the next binade and loses x's last bit.
    const std::vector<double> places = {1.3, 3.1, 7.7, 15.9, 31.3, 63.1, 127.7, 255.9};
    for (double place : places) {
        ASSERT_NE((place + 1) - place, 1.0) << place;
    }
    Canvas canvas(h.stage());
    page->beginMove();
    for (double place : places) {
        page->setPosition(place, place / 2);
        canvas.renderer.draw(h.stage());
    }
    page->endMove();
    EXPECT_EQ(canvas.renderer.layersCaptured(), 1);
}

// A band of a page is opaque all across, its text included, which SDL's blending leaves just
// short of opaque: the layer copies its rows without blending, and the see-through rows below it
// blended, as drawing directly shows them.
TEST(Renderer, ALayerIsCopiedWithoutBlendingWhereItIsOpaqueAllAcross) {
    engine::testing::Harness h;
    auto page = display::newGroup();
    display::newRect(page.get(), 0, 10, 320, 40)->setFillColor({255, 255, 255, 255});
    display::newText(page.get(), "Trinkles", 160, 30, display::kSystemFont, 18)
        ->setColor({0, 0, 0, 255});
    display::newRect(page.get(), 20, 60, 280, 10)->setFillColor({200, 120, 40, 96});
    Canvas canvas(h.stage());
    page->beginMove();
    canvas.renderer.draw(h.stage());
    ASSERT_EQ(canvas.renderer.layersCaptured(), 1);
    long before = canvas.renderer.layerPixelsBlended();
    page->setX(-20);
    canvas.renderer.draw(h.stage());
    EXPECT_EQ(canvas.renderer.layerPixelsBlended() - before, 20 * 320)
        << "the rows from the band's foot to the veil's";
    page->setX(0);
    page->endMove();
    expectSlideAsDrawnDirectly(h, page, {});
}

// An old page sliding out to the left and the new one a screen to its right, coming in.
struct TwoPages {
    display::Group& old;
    display::Group& next;
    std::function<void()> beginMoves;
};

// Moves the pages through the places, comparing each frame against both drawn directly.
void expectPagesSlideAsDrawnDirectly(engine::testing::Harness& h, Canvas& canvas,
                                     const TwoPages& pages, std::initializer_list<double> places) {
    for (double x : places) {
        pages.old.setX(x);
        pages.next.setX(x + 320);
        canvas.renderer.drawChanges(h.stage());
        Canvas direct(h.stage());
        pages.old.endMove();
        pages.next.endMove();
        direct.renderer.draw(h.stage());
        pages.beginMoves();
        EXPECT_LE(largestDifference(canvas, direct), 3) << "at " << x;
    }
}

// Two pages that begin to slide, the old one on the screen and the new one beside it: a frame
// draws one page's layer, the next frame the other's, and the slide then shows what drawing both
// pages directly shows.
TEST(Renderer, TwoPagesBeginningToSlideAreDrawnIntoLayersAFrameApart) {
    engine::testing::Harness h;
    auto pageOf = [](display::Color colour, double x) {
        auto page = display::newGroup();
        display::newRect(page.get(), 0, 0, 320, 480)->setFillColor(colour);
        display::newText(page.get(), "Trinkles", 160, 200, display::kSystemFont, 18);
        page->setX(x);
        return page;
    };
    auto old = pageOf({30, 60, 90, 255}, 0), next = pageOf({90, 60, 30, 255}, 320);
    Canvas canvas(h.stage());
    canvas.renderer.drawChanges(h.stage());
    old->beginMove();
    next->beginMove();
    canvas.renderer.drawChanges(h.stage());
    EXPECT_EQ(canvas.renderer.layersCaptured(), 1);
    EXPECT_TRUE(canvas.renderer.layersWaiting());
    canvas.renderer.drawChanges(h.stage());
    EXPECT_EQ(canvas.renderer.layersCaptured(), 2);
    EXPECT_FALSE(canvas.renderer.layersWaiting());
    expectPagesSlideAsDrawnDirectly(h, canvas,
                                    {*old, *next,
                                     [&] {
                                         old->beginMove();
                                         next->beginMove();
                                     }},
                                    {-20.0, -160.0});
    EXPECT_EQ(canvas.renderer.layersCaptured(), 2) << "the slide moves the layers";
}

// A page that slides a screen's width away shows two screens of itself on the way: it is drawn
// into its layer a screen's worth of rows a frame, the page coming in after it, and the slide
// then shows what drawing them directly shows, the text and the see-through panel across the
// bands' seam included.
TEST(Renderer, ALayerLargerThanTheScreenIsDrawnInBandsAndSlidesAsDrawnDirectly) {
    engine::testing::Harness h;
    auto pageOf = [](display::Color colour, double x) {
        auto page = display::newGroup();
        display::newRect(page.get(), 0, 0, 320, 480)->setFillColor(colour);
        display::newRect(page.get(), 320, 0, 320, 480)->setFillColor({60, 200, 60, 255});
        display::newRect(page.get(), 20, 100, 280, 300)->setFillColor({200, 120, 40, 96});
        display::newText(page.get(), "Trinkles", 160, 240, display::kSystemFont, 18);
        page->setX(x);
        return page;
    };
    auto old = pageOf({30, 60, 90, 255}, 0), next = pageOf({90, 60, 30, 255}, 320);
    const display::Bounds oldSpan{-320, 0, 0, 0}, nextSpan{0, 0, 320, 0};
    auto beginMoves = [&] {
        old->beginMove(oldSpan);
        next->beginMove(nextSpan);
    };
    Canvas canvas(h.stage());
    canvas.renderer.drawChanges(h.stage());
    beginMoves();
    int frames = 0;
    do {
        canvas.renderer.drawChanges(h.stage());
        ++frames;
    } while (canvas.renderer.layersWaiting() && frames < 10);
    EXPECT_EQ(frames, 3) << "two bands of the old page, then the new one";
    EXPECT_EQ(canvas.renderer.layersCaptured(), 3);
    expectPagesSlideAsDrawnDirectly(h, canvas, {*old, *next, beginMoves}, {-20.0, -160.0, -300.0});
    EXPECT_EQ(canvas.renderer.layersCaptured(), 3) << "the slide moves the layers";
}

// Made while the screen rested, the spares a slide's layers are drawn into are larger than a
// small page's layer, and hold what the pages before left there: only the layer's own part shows.
TEST(Renderer, PagesSlidingInSparesLargerThanTheirLayersShowWhatDrawingThemDirectlyShows) {
    engine::testing::Harness h;
    Canvas layered(h.stage()), direct(h.stage());
    layered.renderer.draw(h.stage());
    layered.renderer.rest();
    constexpr double kFrameMs = 1000.0 / 60;
    auto pageOf = [](Box panel, std::uint8_t alpha, double x) {
        auto page = display::newGroup();
        display::newRect(page.get(), panel.x, panel.y, panel.w, panel.h)
            ->setFillColor({200, 120, 40, alpha});
        display::newText(page.get(), "Trinkles", 120, 160, display::kSystemFont, 18);
        page->setX(x);
        return page;
    };
    // Two opaque pages fill both spares; two see-through ones smaller than them come next.
    const std::pair<Box, std::uint8_t> slides[] = {{{0, 0, 320, 480}, 255},
                                                   {{10, 60, 290, 300}, 96}};
    for (const auto& [panel, alpha] : slides) {
        auto out = pageOf(panel, alpha, 0), in = pageOf(panel, alpha, 320);
        engine::transition::to(out, {.x = -320, .time = 8 * kFrameMs});
        engine::transition::to(in, {.x = 0, .time = 8 * kFrameMs});
        for (int frame = 0; frame < 6; ++frame) {
            h.advance(kFrameMs);
            layered.renderer.draw(h.stage());
            out->endMove();
            in->endMove();
            direct.renderer.draw(h.stage());
            out->beginMove();
            in->beginMove();
            EXPECT_LE(largestDifference(layered, direct), 3) << panel.w << " at frame " << frame;
        }
        h.advance(4 * kFrameMs);
        out->removeSelf();
        in->removeSelf();
        layered.renderer.draw(h.stage());
        layered.renderer.rest();
    }
}

// A band of a page that moved and went, as a web page's does while it scrolls, leaves its
// texture among the spares but not in the place of those made at rest for a slide's pages.
TEST(Renderer, ASmallLayerLetGoLeavesTheSparesMadeForASlide) {
    engine::testing::Harness h;
    Canvas canvas(h.stage());
    canvas.renderer.draw(h.stage());
    canvas.renderer.rest();
    const long madeAtRest = canvas.renderer.texturesMade();
    auto band = display::newGroup();
    display::newRect(band.get(), 0, 100, 320, 20);
    band->beginMove();
    canvas.renderer.draw(h.stage());
    ASSERT_EQ(canvas.renderer.layersCaptured(), 1);
    band->removeSelf();
    canvas.renderer.draw(h.stage());
    auto pageOf = [](double x) {
        auto page = display::newGroup();
        display::newRect(page.get(), 0, 0, 320, 480)->setFillColor({30, 60, 90, 255});
        page->setX(x);
        return page;
    };
    auto out = pageOf(0), in = pageOf(320);
    out->beginMove(display::Bounds{-320, 0, 0, 0});
    in->beginMove(display::Bounds{0, 0, 320, 0});
    for (int frame = 0; frame < 4; ++frame) {
        canvas.renderer.drawChanges(h.stage());
    }
    EXPECT_EQ(canvas.renderer.layersCaptured(), 3);
    EXPECT_EQ(canvas.renderer.texturesMade(), madeAtRest + 1) << "the band's own only";
}

// A 20x10 picture, red on its left half and blue on its right, as a sprite sheet of two frames
// (a 24-bit BMP, rows from the bottom, blue green red).
std::filesystem::path halvesPicture() {
    auto dir =
        std::filesystem::temp_directory_path() / ("drossmoor-renderer-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    constexpr int kWidth = 20, kHeight = 10, kRow = kWidth * 3, kSize = 54 + kRow * kHeight;
    auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    std::string bmp = "BM";
    for (auto [value, bytes] : {std::pair{kSize, 4},
                                {0, 4},
                                {54, 4},
                                {40, 4},
                                {kWidth, 4},
                                {kHeight, 4},
                                {1, 2},
                                {24, 2},
                                {0, 4},
                                {kRow * kHeight, 4},
                                {2835, 4},
                                {2835, 4},
                                {0, 4},
                                {0, 4}}) {
        le(bmp, static_cast<std::uint32_t>(value), bytes);
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            le(bmp, x < kWidth / 2 ? 0xff0000 : 0x0000ff, 3);
        }
    }
    std::ofstream(dir / "halves.bmp", std::ios::binary) << bmp;
    return dir;
}

// Pages on a picture without alpha: one covering the whole page, one short of its bottom (where
// the page's panel lies), and one faded.
TEST(Renderer, APageOnAnOpaquePictureSlidesAsDrawnDirectly) {
    auto dir = halvesPicture();
    engine::resources::setRoot(dir.string());
    for (double height : {480.0, 280.0}) {
        for (double alpha : {1.0, 0.5}) {
            engine::testing::Harness h;
            auto page = display::newGroup();
            auto picture = display::newImageRect(page.get(), "halves.bmp", 320, height);
            picture->setPosition(160, height / 2);
            picture->setAlpha(alpha);
            auto panel = display::newRect(page.get(), 40, 300, 200, 100);
            panel->setFillColor({10, 200, 90, 255});
            display::newText(page.get(), "Trinkles", 160, 200, display::kSystemFont, 18);
            SCOPED_TRACE(testing::Message() << "height " << height << ", alpha " << alpha);
            expectSlideAsDrawnDirectly(h, page, {{"after the panel changed", [&] {
                                                      panel->setFillColor({250, 20, 20, 255});
                                                  }}});
        }
    }
    std::filesystem::remove_all(dir);
}

// A page built beside the screen, where a slide will bring it: the frame that builds it reads
// none of its pictures, and the frame that draws the old page into its layer and leaves the new
// one's for later reads them, so that the frame drawing the new layer does not.
TEST(Renderer, APageBesideTheScreenHasItsPicturesReadOnceItsLayerWaits) {
    auto dir = halvesPicture();
    engine::resources::setRoot(dir.string());
    engine::testing::Harness h;
    auto old = display::newGroup();
    display::newRect(old.get(), 0, 0, 320, 480)->setFillColor({30, 60, 90, 255});
    auto button = display::newRect(old.get(), 280, 440, 40, 40);
    Canvas canvas(h.stage());
    canvas.renderer.drawChanges(h.stage());
    auto next = display::newGroup();
    display::newImageRect(next.get(), "halves.bmp", 40, 20)->setPosition(20, 460);
    next->setX(320);
    button->setFillColor({200, 0, 0, 255});
    EXPECT_FALSE(canvas.renderer.drawChanges(h.stage()).empty());
    EXPECT_EQ(canvas.renderer.picturesRead(), 0) << "the frame that built the page";
    old->beginMove();
    next->beginMove();
    canvas.renderer.drawChanges(h.stage());
    ASSERT_TRUE(canvas.renderer.layersWaiting());
    EXPECT_EQ(canvas.renderer.picturesRead(), 1) << "the frame that drew the old page's layer";
    canvas.renderer.drawChanges(h.stage());
    EXPECT_FALSE(canvas.renderer.layersWaiting());
    EXPECT_EQ(canvas.renderer.picturesRead(), 1) << "the frame that drew its layer";
    std::filesystem::remove_all(dir);
}

// A 20x10 picture with an alpha channel, its left half opaque red and its right half `right`
// (0xAARRGGBB): a 32-bit BMP with a V4 header, whose masks name the alpha channel.
void writeAlphaPicture(const std::filesystem::path& file, std::uint32_t right) {
    constexpr int kWidth = 20, kHeight = 10, kPixels = kWidth * kHeight * 4;
    std::string bmp = "BM";
    auto le = [&bmp](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    for (auto [value, bytes] : {std::pair{14u + 108u + kPixels, 4},
                                {0u, 4},
                                {122u, 4},
                                {108u, 4},
                                {kWidth, 4},
                                {kHeight, 4},
                                {1u, 2},
                                {32u, 2},
                                {3u, 4},
                                {kPixels, 4},
                                {2835u, 4},
                                {2835u, 4},
                                {0u, 4},
                                {0u, 4},
                                {0x00ff0000u, 4},
                                {0x0000ff00u, 4},
                                {0x000000ffu, 4},
                                {0xff000000u, 4},
                                {0x57696e20u, 4}}) {
        le(static_cast<std::uint32_t>(value), bytes);
    }
    bmp.append(48, '\0');  // the colour space's end points and gammas
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            le(x < kWidth / 2 ? 0xffff0000u : right, 4);
        }
    }
    std::ofstream(file, std::ios::binary) << bmp;
}

// Pictures with an alpha channel, one opaque everywhere and one with a see-through half, drawn
// plain and faded over a blue panel.
TEST(Renderer, PicturesWithAnAlphaChannelShowWhatIsUnderTheirSeeThroughPartsAndTheirFades) {
    auto dir =
        std::filesystem::temp_directory_path() / ("drossmoor-alpha-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    writeAlphaPicture(dir / "opaque.bmp", 0xffff0000u);
    writeAlphaPicture(dir / "half.bmp", 0x00ff0000u);
    engine::resources::setRoot(dir.string());
    engine::testing::Harness h;
    display::newRect(nullptr, 0, 0, 320, 480)->setFillColor({0, 0, 255, 255});
    auto place = [](const char* file, double y, double alpha) {
        auto i = display::newImageRect(nullptr, file, 80, 40);
        i->setPosition(60, y);
        i->setAlpha(alpha);
    };
    place("opaque.bmp", 40, 1);
    place("half.bmp", 100, 1);
    place("opaque.bmp", 160, 0.5);
    Canvas canvas(h.stage());
    canvas.renderer.draw(h.stage());
    EXPECT_EQ(canvas.at(95, 40), 0xffff0000u) << "opaque everywhere";
    EXPECT_EQ(canvas.at(25, 100), 0xffff0000u);
    EXPECT_EQ(canvas.at(95, 100), 0xff0000ffu) << "the panel through the see-through half";
    EXPECT_LE(channelDifference(canvas.at(95, 160), 0xff80007fu), 2) << "faded over the panel";
    std::filesystem::remove_all(dir);
}

// A page whose opaque picture, in a group of its own, hides a veil below it and only part of a
// panel: the veil is left out of the layer, the panel's part beyond the picture still shows.
TEST(Renderer, APageSlidesAsDrawnDirectlyWithWhatItsPictureHides) {
    auto dir = halvesPicture();
    engine::resources::setRoot(dir.string());
    engine::testing::Harness h;
    auto page = display::newGroup();
    auto panel = addVeilAndPanel(*page, 400, {100, 460.3, 60, 19.7});
    auto backing = display::newGroup(page.get());
    display::newImageRect(backing.get(), "halves.bmp", 320, 470)->setPosition(160, 235);
    display::newText(page.get(), "Trinkles", 160, 200, display::kSystemFont, 18);
    expectSlideAsDrawnDirectly(h, page, {{"after the panel changed", [&] {
                                              panel->setFillColor({250, 20, 20, 255});
                                          }}});
    std::filesystem::remove_all(dir);
}

// Fills of two groups laid edge to edge, as the bands of a web page are, leave no seam of what is
// behind them wherever the shared edge falls between pixels.
TEST(Renderer, FillsLaidEdgeToEdgeLeaveNoSeamAtAFractionalScale) {
    engine::testing::Harness h;
    constexpr double kScale = 2.4;
    for (double top : {10.0, 10.3, 10.5, 10.7}) {
        for (double edge : {20.2, 20.5, 20.9}) {
            auto page = display::newGroup();
            display::newRect(page.get(), 0, 0, 320, 480)->setFillColor({0, 0, 0, 255});
            for (auto [y, height] : {std::pair{top, edge}, std::pair{top + edge, 30.0}}) {
                auto band = display::newGroup(page.get());
                band->setY(y);
                display::newRect(band.get(), 0, 0, 100, height)->setFillColor({255, 255, 255, 255});
            }
            engine::sdl::OffscreenRenderer canvas(h.stage(), kScale);
            canvas.draw(h.stage());
            for (int y = static_cast<int>((top + 1) * kScale);
                 y < static_cast<int>((top + edge + 29) * kScale); ++y) {
                EXPECT_EQ(canvas.pixel(120, y), 0xffffffffu)
                    << "top " << top << " edge " << edge << " row " << y;
            }
            page->removeSelf();
        }
    }
}

// Pictures upright, mirrored, turned, tinted, faded, cut from a sheet and laid edge to edge at
// fractions of a pixel, each read back at a few points (0xAARRGGBB on black).
TEST(Renderer, PicturesShowTheirPartsWhereverAndHoweverTheyArePlaced) {
    auto dir = halvesPicture();
    engine::resources::setRoot(dir.string());
    using Build = std::function<void(display::Group&)>;
    struct Point {
        int x, y;
        std::uint32_t colour;
    };
    struct Case {
        const char* name;
        Build build;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"scaled",
         [](display::Group& g) {
             display::newImageRect(&g, "halves.bmp", 80, 40)->setPosition(60, 40);
         },
         {{25, 40, 0xffff0000}, {95, 40, 0xff0000ff}, {19, 40, 0xff000000}}},
        {"mirrored",
         [](display::Group& g) {
             auto i = display::newImageRect(&g, "halves.bmp", 80, 40);
             i->setPosition(60, 40);
             i->setXScale(-i->xScale());
         },
         {{25, 40, 0xff0000ff}, {95, 40, 0xffff0000}}},
        {"turned a half",
         [](display::Group& g) {
             auto i = display::newImageRect(&g, "halves.bmp", 80, 40);
             i->setPosition(60, 40);
             i->setRotation(180);
         },
         {{25, 40, 0xff0000ff}, {95, 40, 0xffff0000}}},
        {"tinted and faded, then the same picture plain",
         [](display::Group& g) {
             auto tinted = display::newImageRect(&g, "halves.bmp", 80, 40);
             tinted->setPosition(60, 40);
             tinted->setTint({0, 255, 255, 255});
             tinted->setAlpha(0.5);
             display::newImageRect(&g, "halves.bmp", 80, 40)->setPosition(60, 100);
         },
         {{25, 40, 0xff000000},
          {95, 40, 0xff000080},
          {25, 100, 0xffff0000},
          {95, 100, 0xff0000ff}}},
        {"second frame of a sheet",
         [](display::Group& g) {
             auto sprite =
                 display::newSprite(&g, "halves.bmp", 10, 10, 2, {{.name = "all", .count = 2}});
             sprite->setPosition(20, 20);
             sprite->setFrame(1);
         },
         {{20, 20, 0xff0000ff}}},
        {"a sheet's two frames at one size and a picture at two, side by side",
         [](display::Group& g) {
             for (int frame = 0; frame < 2; ++frame) {
                 auto sprite =
                     display::newSprite(&g, "halves.bmp", 10, 10, 2, {{.name = "all", .count = 2}});
                 sprite->setPosition(20 + 40 * frame, 20);
                 sprite->setFrame(frame);
                 sprite->setScale(3, 3);
             }
             display::newImageRect(&g, "halves.bmp", 80, 40)->setPosition(60, 100);
             display::newImageRect(&g, "halves.bmp", 40, 20)->setPosition(160, 100);
         },
         {{8, 20, 0xffff0000},
          {32, 20, 0xffff0000},
          {48, 20, 0xff0000ff},
          {72, 20, 0xff0000ff},
          {25, 100, 0xffff0000},
          {95, 100, 0xff0000ff},
          {145, 100, 0xffff0000},
          {175, 100, 0xff0000ff}}},
        {"edge to edge at fractions of a pixel",
         [](display::Group& g) {
             for (int i = 0; i < 3; ++i) {
                 auto piece = display::newImageRect(&g, "halves.bmp", 10.3, 8);
                 piece->setPosition(20.15 + i * 10.3, 20.4);
             }
         },
         {{24, 20, 0xff0000ff}, {25, 20, 0xffff0000}, {35, 20, 0xff0000ff}, {36, 20, 0xffff0000}}},
    };
    for (const Case& c : cases) {
        engine::testing::Harness h;
        auto group = display::newGroup();
        c.build(*group);
        Canvas canvas(h.stage());
        // The second draw copies what the first scaled.
        for (const char* draw : {"first draw", "second draw"}) {
            canvas.renderer.draw(h.stage());
            for (const Point& p : c.points) {
                EXPECT_LE(channelDifference(canvas.at(p.x, p.y), p.colour), 2)
                    << c.name << ", " << draw << ", at " << p.x << "," << p.y << ": " << std::hex
                    << canvas.at(p.x, p.y);
            }
        }
    }
    std::filesystem::remove_all(dir);
}

// The same words in two colours in one frame: each is drawn in its own.
TEST(Renderer, TextsAlikeButForTheirColourShowEachItsOwn) {
    engine::testing::Harness h;
    display::newRect(nullptr, 0, 0, 320, 480)->setFillColor({255, 255, 255, 255});
    const std::pair<display::Color, int> texts[] = {{{220, 0, 0, 255}, 100},
                                                    {{0, 160, 0, 255}, 200}};
    for (const auto& [colour, y] : texts) {
        display::newText(nullptr, "Trinkles", 160, y, display::kSystemFont, 24)->setColor(colour);
    }
    Canvas canvas(h.stage());
    canvas.renderer.draw(h.stage());
    for (const auto& [colour, y] : texts) {
        std::uint32_t darkest = 0xffffffffu;
        for (int py = y - 12; py < y + 12; ++py) {
            for (int px = 100; px < 220; ++px) {
                std::uint32_t p = canvas.at(px, py);
                auto sum = [](std::uint32_t v) {
                    return ((v >> 16) & 0xff) + ((v >> 8) & 0xff) + (v & 0xff);
                };
                darkest = sum(p) < sum(darkest) ? p : darkest;
            }
        }
        EXPECT_LE(
            channelDifference(darkest, 0xff000000u | colour.r << 16 | colour.g << 8 | colour.b), 8)
            << "at " << y << ": " << std::hex << darkest;
    }
}

}  // namespace
