#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/display.hpp"
#include "engine/sdl/loop.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;

TEST(Loop, IdleLoopDrawsNoFramesAndAnimationDrawsEveryFrame) {
    Harness h;
    h.enableRendering();
    auto r = display::newRect(nullptr, 0, 0, 10, 10);
    h.advance(100);
    long afterSetup = h.framesDrawn();
    EXPECT_EQ(afterSetup, 1);
    h.advance(1000);
    EXPECT_EQ(h.framesDrawn(), afterSetup);
    engine::transition::to(r, {.x = 100, .time = 500});
    h.advance(500);
    EXPECT_GE(h.framesDrawn(), afterSetup + 29);
    long settled = h.framesDrawn();
    h.advance(1000);
    EXPECT_EQ(h.framesDrawn(), settled);
}

TEST(Loop, ScreenshotOfAStageIsAPng) {
    Harness h;
    auto r = display::newRect(nullptr, 10, 10, 100, 100);
    r->setFillGradient({255, 0, 0, 255}, {0, 0, 255, 255});
    display::newText(nullptr, "Drossmoor", 160, 200, display::kSystemFont, 24);
    auto file = testsupport::freshDir("shot") + "/stage.png";
    ASSERT_TRUE(engine::sdl::writeScreenshot(h.stage(), 1, file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
}

TEST(Loop, BinaryWritesAScreenshotWithoutDisplayOrAudio) {
    auto file = testsupport::freshDir("binary-shot") + "/out.png";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none " +
                      testsupport::binaryDir() + "/drossmoor --headless --screenshot " + file +
                      " --after 100";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
