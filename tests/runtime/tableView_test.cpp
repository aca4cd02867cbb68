/*
 * Drives a scrolling list with simulated touches and a controlled clock, and checks where it comes
 * to rest. A test builds a list with screenList, moves it by finger or scrollTo, advances time and
 * compares its y, the taps received and the position saved in globalRegistry. A release ends as a
 * tap, a coast or a spring back to a bound. Coasting and dragging hold an enterFrame listener
 * while springs and timed scrolls run as the list's tween, so the tests look at both to tell
 * whether it is at rest. Drag state and saved position are shared between lists, which is why each
 * case starts from fresh().
 */
#include "kit/tableView.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/events.hpp"
#include "engine/runtime.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "kit/table-list.hpp"
#include "main.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

namespace {

namespace display = engine::display;
using display::Phase;

// One frame at 60 a second, in milliseconds, about 16.67.
constexpr double kFrame = 1000.0 / 60.0;

class ListView : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }

    // An empty stage and fresh game state, for each case of a table.
    void fresh() {
        // Removing a child shifts the others down, so taking index 0 until none is left reaches
        // them all.
        while (h.stage().numChildren() > 0) {
            h.stage().child(0)->removeSelf();
        }
        // Some cases end with the finger still down; without this the next case would begin in the
        // middle of that press.
        h.touch(Phase::Cancelled, 0, 0);
        resetGameGlobals();
        taps.clear();
    }

    // The list as the screens build it: one row holding a content group width x height, top 0,
    // bottom 120 (so on a 480-high screen a 1,000-high list rests at its end at -640).
    std::shared_ptr<tableView::List> screenList(double height, double width = 300) {
        auto content = display::newGroup();
        display::newRect(content.get(), 0, 0, width, height);
        TableListOptions options;
        options.top = 0;
        options.padding = 0;
        options.bottom = 120;
        // The event holds its target weakly, so the row is locked first; -1 records a release
        // whose target is gone or is no row. The callback captures the fixture, which has to
        // outlive the list.
        options.onRelease = [this](const display::TouchEvent& event) {
            auto row = std::dynamic_pointer_cast<tableView::Row>(event.target.lock());
            taps.push_back(row ? row->id : -1);
            return true;
        };
        // The group is kept in the fixture so that a test can remove the whole table; the list
        // itself is the group's first child.
        group = tableList({{{"content", content}}}, options);
        return std::static_pointer_cast<tableView::List>(group->child(0));
    }

    // A finger moving at a steady speed along y, one move per frame, then lifted.
    void drag(double x, double fromY, double toY, int frames, bool release = true) {
        h.touch(Phase::Began, x, fromY);
        for (int i = 1; i <= frames; ++i) {
            h.advance(kFrame);
            // Positions are computed from the start rather than summed, so the last move lands on
            // toY: 300 to 200 in 4 frames gives 275, 250, 225, 200.
            h.touch(Phase::Moved, x, fromY + (toY - fromY) * i / frames);
        }
        // Without a release the finger stays down, so neither a coast nor a spring alters the y a
        // test wants to read.
        if (release) {
            h.touch(Phase::Ended, x, toY);
        }
    }

    // Zero means that no list is doing frame work. The count covers every enterFrame listener, so
    // it fits as long as nothing else in the test listens.
    static std::size_t frameListeners() { return engine::events::listenerCount("enterFrame"); }

    // Declared first and so destroyed last: the group is let go while the harness still exists.
    engine::testing::Harness h;
    std::shared_ptr<display::Group> group;
    std::vector<int> taps;
};

TEST_F(ListView, ShortPressInsideItsRowIsATapAndDoesNotCoast) {
    struct Case {
        const char* name;
        double endX, endY;  // the press starts at (100, 200)
        bool tap;
    };
    // The limit is ten units along the scrolling direction: 9 is a tap and 10 is a drag. Moving 40
    // sideways still taps because y changed by just 3. The last case moves only 2 down but ends at
    // x 310, outside the 300-wide row, so it is no tap.
    const Case cases[] = {
        {"still", 100, 200, true},           {"nine units down", 100, 209, true},
        {"nine units up", 100, 191, true},   {"sideways on a vertical list", 140, 203, true},
        {"ten units down", 100, 210, false}, {"small move released off the row", 310, 202, false},
    };
    for (const auto& c : cases) {
        fresh();
        auto list = screenList(1000);
        // Starting mid-list leaves room before both ends, 0 and -640, so no spring mixes into the
        // result.
        list->scrollTo(-300, 0);
        h.touch(Phase::Began, 100, 200);
        h.advance(kFrame);
        h.touch(Phase::Moved, c.endX, c.endY);
        h.advance(kFrame);
        h.touch(Phase::Ended, c.endX, c.endY);
        double released = list->y();
        h.advance(1000);
        if (c.tap) {
            EXPECT_EQ(taps, std::vector<int>{1}) << c.name;
            // A tap settles the list on a whole unit, rounding down.
            EXPECT_EQ(list->y(), std::floor(released)) << c.name;
        } else {
            EXPECT_TRUE(taps.empty()) << c.name;
            // Both cases that are no tap move downwards, so coasting on means a larger y.
            EXPECT_GT(list->y(), released + 5) << c.name << ": coasts on with the drag's speed";
        }
        EXPECT_EQ(frameListeners(), 0u) << c.name;
        EXPECT_EQ(globalRegistry.last_table_position, list->y()) << c.name;
    }
}

TEST_F(ListView, ListLetGoPastAnEndSpringsBackAndSavesTheBound) {
    struct Case {
        const char* name;
        double height, start, dragBy, bound;
    };
    const Case cases[] = {
        {"long list pulled down past its start", 1000, 0, 100, 0},
        {"long list pushed past its end", 1000, -600, -100, -640},
        {"fitting list pushed up", 200, 0, -60, 0},
        {"fitting list pulled down", 200, 0, 60, 0},
    };
    for (const auto& c : cases) {
        fresh();
        auto list = screenList(c.height);
        list->scrollTo(c.start, 0);
        drag(100, 100, 100 + c.dragBy, 4);
        double released = list->y();
        h.advance(kFrame);
        // The bound is saved one frame after the release, while the list is still on its way, so a
        // screen left during the spring is remembered at its resting place.
        EXPECT_EQ(globalRegistry.last_table_position, c.bound) << c.name;
        EXPECT_TRUE(engine::transition::isRunning(list->tween)) << c.name;
        h.advance(200);
        EXPECT_GT(std::abs(list->y() - c.bound), 0.5) << c.name << ": still on its way";
        EXPECT_LT(std::abs(list->y() - c.bound), std::abs(released - c.bound)) << c.name;
        // Together with the 200 above this makes 401 ms, just past the spring's length.
        h.advance(201);
        EXPECT_EQ(list->y(), c.bound) << c.name << ": there within 400 ms";
        EXPECT_FALSE(engine::transition::isRunning(list->tween)) << c.name;
        EXPECT_EQ(frameListeners(), 0u) << c.name;
    }
}

TEST_F(ListView, DragBeyondTheBoundsMovesAtHalfSpeed) {
    struct Case {
        const char* name;
        double height, fromY, toY, y;
    };
    // A list that fits is slowed from its first move, so 40 units of finger give 20. A long list
    // resting at 0 is not yet past its start, so it takes the first of its two 50-unit moves in
    // full.
    const Case cases[] = {
        {"list that fits, pushed up", 200, 100, 60, -20},
        {"list that fits, pulled down", 200, 100, 140, 20},
        {"long list inside its bounds", 1000, 300, 260, -40},
        {"long list pulled past its start", 1000, 200, 300, 75},  // 50 at full speed, 50 at half
    };
    for (const auto& c : cases) {
        fresh();
        auto list = screenList(c.height);
        drag(100, c.fromY, c.toY, 2, false);
        EXPECT_EQ(list->y(), c.y) << c.name;
    }
}

TEST_F(ListView, TouchStopsASpringOrAScrollWhereItIs) {
    struct Case {
        const char* name;
        bool spring;
    };
    const Case cases[] = {{"spring", true}, {"scrollTo", false}};
    for (const auto& c : cases) {
        fresh();
        auto list = screenList(1000);
        if (c.spring) {
            // Pulling the list 100 past its start and letting go starts the spring that the next
            // touch has to interrupt.
            drag(100, 200, 300, 2);
        } else {
            list->scrollTo(-500, 1000);
        }
        h.advance(100);
        ASSERT_TRUE(engine::transition::isRunning(list->tween)) << c.name;
        h.touch(Phase::Began, 100, 250);
        double held = list->y();
        // The finger stays down all this time, so a list held past its end must wait there and not
        // resume its spring.
        h.advance(600);
        EXPECT_EQ(list->y(), held) << c.name;
        EXPECT_FALSE(engine::transition::isRunning(list->tween)) << c.name;
    }
}

TEST_F(ListView, ScrollToWithTimeZeroIsImmediateAndStopsCoasting) {
    auto list = screenList(1000);
    list->scrollTo(-300, 0);
    drag(100, 300, 200, 3);
    h.advance(kFrame);
    ASSERT_EQ(frameListeners(), 1u) << "coasting";
    list->scrollTo(-123, 0);
    EXPECT_EQ(list->y(), -123);
    // The listener goes within scrollTo itself, before another frame can add coasting speed to the
    // new position.
    EXPECT_EQ(frameListeners(), 0u);
    h.advance(1000);
    EXPECT_EQ(list->y(), -123);
}

TEST_F(ListView, ScrollToTweensOverItsTime) {
    auto list = screenList(1000);
    // With no time given the scroll takes 400 ms. At 200 ms a quadratic ease-out has covered 1 -
    // 0.5 * 0.5 = 0.75 of the way, about -300, which lies between the two limits below.
    list->scrollTo(-400);
    h.advance(200);
    EXPECT_LT(list->y(), -200) << "quadratic out: more than half the way at half the time";
    EXPECT_GT(list->y(), -400);
    h.advance(201);
    EXPECT_EQ(list->y(), -400);
}

TEST_F(ListView, DestroyedListDoesNoFurtherFrameWork) {
    struct Case {
        const char* name;
        bool released;
    };
    const Case cases[] = {{"while coasting", true}, {"while dragging", false}};
    for (const auto& c : cases) {
        fresh();
        auto list = screenList(1000);
        list->scrollTo(-300, 0);
        drag(100, 300, 200, 3, c.released);
        h.advance(kFrame);
        ASSERT_EQ(frameListeners(), 1u) << c.name;
        auto saved = globalRegistry.last_table_position;
        // The test still holds the list through its own pointer, so it is the removal from the
        // stage, not the destructor, that has to end the frame work.
        group->removeSelf();
        EXPECT_EQ(frameListeners(), 0u) << c.name;
        h.advance(500);
        EXPECT_EQ(globalRegistry.last_table_position, saved) << c.name;
    }
}

TEST_F(ListView, NewListTakesOverTheDragStateFromACoastingOne) {
    auto old = screenList(1000);
    old->scrollTo(-300, 0);
    drag(100, 300, 200, 3);
    h.advance(kFrame);
    // The old list is neither removed nor stopped here; building the new one is what must end its
    // coasting.
    auto rebuilt = screenList(1000);
    h.advance(500);
    EXPECT_EQ(rebuilt->y(), 0) << "the new list does not coast with the old one's speed";
    EXPECT_EQ(frameListeners(), 0u);
}

// The decay is per time, so a flick coasts about as far at 30 frames a second as at 60.
TEST_F(ListView, CoastingDistanceDoesNotDependOnTheFrameRate) {
    auto coast = [this](double frameMs) {
        fresh();
        auto list = screenList(5000);
        // A 5,000-high list ends at -4640, so from -3000 the flick has room to run out without
        // meeting a bound.
        list->scrollTo(-3000, 0);
        double y = 100;
        h.touch(Phase::Began, 100, y);
        for (double t = 0; t < 100; t += frameMs) {
            // Clock and step are driven by hand so that one frame lasts exactly frameMs. The
            // finger covers 2 units per millisecond at either rate, which makes the two flicks
            // equally fast.
            h.clock().advanceMs(frameMs);
            y += 2 * frameMs;
            h.touch(Phase::Moved, 100, y);
            h.step();
        }
        h.touch(Phase::Ended, 100, y);
        double released = list->y();
        // The cap turns a coast that never ends into a failed check below instead of a hanging
        // test.
        for (int i = 0; i < 1000 && frameListeners() > 0; ++i) {
            h.clock().advanceMs(frameMs);
            h.step();
        }
        EXPECT_EQ(frameListeners(), 0u);
        return list->y() - released;
    };
    double at60 = coast(kFrame), at30 = coast(2 * kFrame);
    // A coast of near zero would make the comparison below meaningless, so a real distance is
    // required first.
    EXPECT_GT(at60, 200);
    EXPECT_NEAR(at30, at60, at60 * 0.05);
}

TEST_F(ListView, UpsideDownPortraitMovesAVerticalListAgainstTheFinger) {
    auto& device = h.runtime().install(std::make_unique<engine::system::Device>(
        engine::system::defaultProfile(), std::filesystem::temp_directory_path()));
    // The list is built after the turn. The finger then goes down by 30 and the list up by 30,
    // from -300 to -330.
    device.changeOrientation("portraitUpsideDown");
    auto list = screenList(1000);
    list->scrollTo(-300, 0);
    drag(100, 200, 230, 3, false);
    EXPECT_EQ(list->y(), -330);
}

TEST_F(ListView, ListsBuiltAfterARotationUseTheNewHeight) {
    struct Case {
        double screenHeight, bound;
    };
    // The bound is the visible height less the list's: 480 - 120 = 360 gives -640, and 320 - 120 =
    // 200 gives -800.
    const Case cases[] = {{480, -640}, {320, -800}};
    for (const auto& c : cases) {
        fresh();
        h.stage().setContentSize(320, c.screenHeight);
        // The new height has to be taken over by init before the list is built, or the bound would
        // come from the earlier one.
        tableView::init();
        auto list = screenList(1000);
        // scrollTo does not stop at the bounds, so -900 puts the list past its end in both cases.
        list->scrollTo(-900, 0);
        h.tapAt(100, 100);  // a tap still lets the list spring back into its bounds
        h.advance(500);
        EXPECT_EQ(list->y(), c.bound) << c.screenHeight;
        EXPECT_EQ(globalRegistry.last_table_position, c.bound) << c.screenHeight;
    }
}

}  // namespace
