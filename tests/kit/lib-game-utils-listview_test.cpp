/*
 * Checks that a rebuilt list screen reopens where its list last rested. Scrolling records the
 * position in globalRegistry.last_table_position, a lock call turns that record into an armed
 * restore, and the next list build or an explicit check uses it up. The arena has a second
 * position and flag, so scrolling other lists does not lose its place. The tests start from reset
 * globals and move time through the harness.
 */
#include "kit/lib-game-utils.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "engine/testing/harness.hpp"
#include "kit/table-list.hpp"
#include "kit/tableView.hpp"
#include "main.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

namespace {

namespace display = engine::display;
using display::Phase;

// One frame in milliseconds at 60 frames per second.
constexpr double kFrame = 1000.0 / 60.0;

class ScrollMemory : public ::testing::Test {
  protected:
    void SetUp() override { resetGameGlobals(); }

    // A screen's list group: one row of content 1,000 high, top 0, bottom 120.
    std::shared_ptr<display::Group> buildScreen() {
        auto content = display::newGroup();
        display::newRect(content.get(), 0, 0, 300, 1000);
        TableListOptions options;
        options.top = 0;
        options.padding = 0;
        options.bottom = 120;
        return tableList({{{"content", content}}}, options);
    }

    // Expects a group from buildScreen, whose first child is the list; the static cast checks
    // nothing itself.
    static std::shared_ptr<tableView::List> listOf(const std::shared_ptr<display::Group>& group) {
        return std::static_pointer_cast<tableView::List>(group->child(0));
    }

    // Drags the list up by 200 and lets it come to rest.
    void scrollAndRest() {
        // The moves reach y 350, 300, 250 and 200, one frame apart, so the list still has speed at
        // release and coasts on during the 2000 wait.
        h.touch(Phase::Began, 100, 400);
        for (int i = 1; i <= 4; ++i) {
            h.advance(kFrame);
            h.touch(Phase::Moved, 100, 400 - 50 * i);
        }
        h.touch(Phase::Ended, 100, 200);
        h.advance(2000);
    }

    engine::testing::Harness h;
};

TEST_F(ScrollMemory, RebuiltScreenComesBackAtOnceWhereItsListRested) {
    auto screen = buildScreen();
    scrollAndRest();
    double rested = listOf(screen)->y();
    ASSERT_LT(rested, -200);
    ASSERT_EQ(globalRegistry.last_table_position, rested);

    // The lock arms the restore from the recorded position. The rebuilt list takes it during its
    // build, so y is compared without advancing the clock.
    GameUtils::LockTableScroll();
    screen->removeSelf();
    auto rebuilt = buildScreen();
    EXPECT_EQ(listOf(rebuilt)->y(), rested) << "no visible scrolling";
    EXPECT_FALSE(globalRegistry.scrollTo);

    rebuilt->removeSelf();
    EXPECT_EQ(listOf(buildScreen())->y(), 0) << "one-shot: the next build starts at the top";
}

TEST_F(ScrollMemory, LockWithoutAPositionArmsNothing) {
    GameUtils::LockTableScroll();
    EXPECT_FALSE(globalRegistry.scrollTo);
    globalRegistry.last_table_position = -300;  // a later scroll does not arm it either
    EXPECT_EQ(listOf(buildScreen())->y(), 0);
}

TEST_F(ScrollMemory, ArmedRestoreWaitsForTheNextListBuilt) {
    globalRegistry.last_table_position = -250;
    GameUtils::LockTableScroll();
    // A check that finds no list leaves the flag set, which keeps the restore for a later build.
    GameUtils::CheckDoScroll(display::newGroup());  // a group without a list view
    EXPECT_TRUE(globalRegistry.scrollTo);
    EXPECT_EQ(listOf(buildScreen())->y(), -250);
    EXPECT_FALSE(globalRegistry.scrollTo);
}

TEST_F(ScrollMemory, ArenaLockFollowsItsCopyRule) {
    struct Case {
        const char* name;
        std::optional<double> general, arena, expected;
    };
    // The general position replaces the arena's, except that 0 does not overwrite a known one: 0
    // with -300 keeps -300, while -150 with -300 gives -150. The restore is armed whenever a
    // position results, 0 included.
    const Case cases[] = {
        {"nothing known", std::nullopt, std::nullopt, std::nullopt},
        {"first visit", -200, std::nullopt, -200},
        {"first visit at the top", 0, std::nullopt, 0},
        {"moved on", -150, -300, -150},
        {"sprung back to the top", 0, -300, -300},
        {"general cleared", std::nullopt, -300, -300},
        {"same place", -300, -300, -300},
    };
    for (const auto& c : cases) {
        resetGameGlobals();
        globalRegistry.last_table_position = c.general;
        globalRegistry.arena_last_table_position = c.arena;
        GameUtils::ArenaLockTableScroll();
        EXPECT_EQ(globalRegistry.arena_last_table_position, c.expected) << c.name;
        EXPECT_EQ(globalRegistry.arena_scrollTo, c.expected.has_value()) << c.name;
        EXPECT_FALSE(globalRegistry.scrollTo) << c.name;
    }
}

TEST_F(ScrollMemory, ArenaComesBackToItsOwnPlaceAfterOtherListsScrolled) {
    auto arena = buildScreen();
    scrollAndRest();
    double rested = listOf(arena)->y();
    GameUtils::ArenaLockTableScroll();  // the player opens an opponent
    arena->removeSelf();

    auto opponent = buildScreen();
    h.touch(Phase::Began, 100, 200);  // pulled down past its top: springs back to 0
    h.advance(kFrame);
    h.touch(Phase::Moved, 100, 260);
    h.touch(Phase::Ended, 100, 260);
    h.advance(1000);
    ASSERT_EQ(globalRegistry.last_table_position, 0);
    GameUtils::ArenaLockTableScroll();  // and the next opponent from the arena
    opponent->removeSelf();

    // With no general position left, the match below must come from the arena's own.
    globalRegistry.last_table_position.reset();  // the arena clears it when it builds
    auto back = buildScreen();
    GameUtils::ArenaCheckDoScroll(back);
    EXPECT_EQ(listOf(back)->y(), rested);
    EXPECT_FALSE(globalRegistry.arena_scrollTo);
}

}  // namespace
