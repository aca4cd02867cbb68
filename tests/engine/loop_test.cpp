/*
 * Checks when the loop draws, how long it sleeps and what a screenshot produces. The timing tests
 * run on the harness's virtual clock, so frames and waits can be predicted from the times given.
 * One of them runs the real loop over a network whose waits move that clock. The last test starts
 * the built program as a separate process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/display.hpp"
#include "engine/network.hpp"
#include "engine/sdl/loop.hpp"
#include "engine/testing/harness.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;
namespace network = engine::network;

// A network whose one reply falls due at a clock time; each wait the loop asks of it is recorded
// and passes on the virtual clock, as a sleep on the sockets would.
class TimedNetwork : public network::Network {
  public:
    TimedNetwork(engine::VirtualClock& clock, double replyAtMs)
        : clock_(clock), replyAt_(replyAtMs) {}
    // Only one callback is kept; a second send before the reply would replace the first.
    void send(network::Request, network::Callback done) override { done_ = std::move(done); }
    void pump() override {
        if (done_ && clock_.nowMs() >= replyAt_) {
            // Moved out and cleared before the call, so busy() is already false inside the
            // callback, and a request sent from there is not wiped afterwards. The explicit null
            // is needed because a moved-from std::function is left in an unspecified state.
            auto done = std::move(done_);
            done_ = nullptr;
            done(network::Response{});
        }
    }
    bool busy() const override { return static_cast<bool>(done_); }
    void wait(int maxMs) override {
        waits.push_back(maxMs);
        // Passes the shorter of the time asked for and the time left until the reply: asked for
        // 1000 at 700 with the reply at 1000, it moves 300. The lower bound of 0 keeps the clock
        // from going back once the reply is overdue.
        clock_.advanceMs(std::min<double>(maxMs, std::max(0.0, replyAt_ - clock_.nowMs())));
    }
    void wake() override {}

    std::vector<int> waits;

  private:
    engine::VirtualClock& clock_;
    double replyAt_;
    network::Callback done_;
};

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
    // At 60 frames a second 500 ms hold 30 frames; one fewer is allowed for where the ends fall.
    EXPECT_GE(h.framesDrawn(), afterSetup + 29);
    long settled = h.framesDrawn();
    h.advance(1000);
    EXPECT_EQ(h.framesDrawn(), settled);
}

TEST(Loop, WhileAReplyIsAwaitedTheLoopSleepsOnTheNetworkUntilEachTimerOrTweenIsDue) {
    Harness h;
    auto& net =
        h.runtime().install<network::Network>(std::make_unique<TimedNetwork>(h.clock(), 1000));
    bool replied = false;
    network::current().get("http://127.0.0.1/", [&](const network::Response&) { replied = true; });
    engine::timer::performWithDelay(300, [](const engine::timer::TimerEvent&) {});
    auto r = display::newRect(nullptr, 0, 0, 10, 10);
    engine::transition::to(r, {.x = 50, .time = 0, .delay = 700});
    engine::sdl::LoopOptions options;
    options.headless = true;
    options.onTurn = [&] {
        engine::sdl::LoopOptions::Turn turn;
        if (replied) {
            // Leaving exitStatus unset keeps the loop turning, so it ends only after the reply has
            // been delivered.
            turn.exitStatus = 0;
        }
        return turn;
    };
    ASSERT_EQ(engine::sdl::runLoop(h.runtime(), options), 0);
    // No slices of a fixed poll, and a tween in its delay is no animation to draw frames for;
    // with nothing else due the loop sleeps until the reply wakes it.
    const auto& waits = static_cast<TimedNetwork&>(net).waits;
    ASSERT_EQ(waits.size(), 3u);
    // The timer is due at 300, then the tween at 700, 400 later. After that only the reply at 1000
    // remains, so the loop may ask for more than 300; the log holds what was asked, not what was
    // slept.
    EXPECT_EQ(waits[0], 300);
    EXPECT_EQ(waits[1], 400);
    EXPECT_GE(waits[2], 300);
    EXPECT_EQ(r->x(), 50);
}

TEST(Loop, ADelayedTweenDrawsNothingUntilItStarts) {
    Harness h;
    h.enableRendering();
    auto r = display::newRect(nullptr, 0, 0, 10, 10);
    h.advance(100);
    long before = h.framesDrawn();
    engine::transition::to(r, {.x = 100, .time = 200, .delay = 1000});
    h.advance(50);
    long afterAdd = h.framesDrawn();
    EXPECT_FALSE(h.runtime().animating());
    // The tween was added at 100 with a delay of 1000, and the 50 ms since then do not move its
    // start.
    EXPECT_DOUBLE_EQ(h.runtime().nextDueMs(), 1100);
    h.advance(900);
    EXPECT_EQ(h.framesDrawn(), afterAdd) << "frames drawn in the delay";
    EXPECT_LE(afterAdd, before + 1);
    // Goes from 1050 to 1350, past the whole tween from 1100 to 1300. Its 200 ms make about 12
    // frames, of which at least 11 are required.
    h.advance(300);
    EXPECT_GE(h.framesDrawn(), afterAdd + 11);
    EXPECT_EQ(r->x(), 100);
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
    // Both display variables are removed and audio is set to none, so the program cannot lean on
    // the desktop the tests happen to run on.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none " +
                      testsupport::binaryDir() + "/drossmoor --headless --screenshot " + file +
                      " --after 100";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
