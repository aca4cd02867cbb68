/*
 * Drives the overlay functions with recording drawers in place of the real ones, so that each test
 * can see what was drawn, with which parameters and when. Errors, notices and the activity
 * indicator go through draw, which logs the call and returns an empty group for the overlay to
 * hold. The scroll drawer logs positions instead and tells whether the group has a list. The last
 * test goes back to the kit's drawers through a game reset.
 */
#include "runtime/overlay.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resources.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

// What the recording drawers were asked to draw.
struct Drawn {
    std::string kind;
    std::string message;
    NoticeParams params;
};

// Fresh game globals, then drawers that record each call and draw an empty group.
class Overlay : public ::testing::Test {
  protected:
    Overlay() {
        resetConfig();
        engine::resources::setRoot(testsupport::assetsDir());
        h.runtime().install(std::make_unique<engine::system::Device>(
            engine::system::defaultProfile(), testsupport::freshDir("device")));
        // The reset must come before SetOverlayDrawers, because it puts the kit's drawers back and
        // would undo the recording ones.
        resetGameGlobals();
        GameUtils::SetOverlayDrawers({
            .errorBox = [this](const std::string& m,
                               const NoticeParams& p) { return draw("error", m, p); },
            .notice = [this](const std::string& m,
                             const NoticeParams& p) { return draw("notice", m, p); },
            .indicator = [this] { return draw("indicator", "", {}); },
            .scrollList =
                [this](const GroupPtr& group, double position) {
                    scrolled.push_back(position);
                    // Only listGroup counts as holding a list; for another group the false answer
                    // tells the caller that the scroll could not be done.
                    return group == listGroup;
                },
            .noticeWidth = [] { return gameWidth() - 40; },
        });
    }

    // The recording drawers hold this fixture.
    ~Overlay() override { resetGameGlobals(); }

    GroupPtr draw(const std::string& kind, const std::string& message, const NoticeParams& p) {
        drawn.push_back({kind, message, p});
        return display::newGroup();
    }

    // Declared first, so the harness exists before listGroup is made and is destroyed after it.
    engine::testing::Harness h;
    std::vector<Drawn> drawn;
    std::vector<double> scrolled;
    GroupPtr listGroup = display::newGroup();
};

TEST_F(Overlay, DrawsThroughTheRegisteredDrawersAndQueuesWhatTheBusySlotHolds) {
    // True means drawn at once, as the slot was free; ShowNotice below answers false because the
    // error box still holds the slot and the notice has to queue.
    EXPECT_EQ(GameUtils::ShowError("No gold"), true);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, "error");
    EXPECT_EQ(drawn[0].params.height, 120);
    EXPECT_EQ(globalRegistry.modal_kind, ModalKind::error_box);
    EXPECT_TRUE(globalRegistry.modal.alive()) << "the slot holds the drawer's group";

    EXPECT_EQ(GameUtils::ShowNotice("Saved"), false);
    EXPECT_EQ(drawn.size(), 1u) << "a queued notice is not drawn";
    GameUtils::KillModal();
    GameUtils::ShowPendingNotices();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].kind, "notice");
    EXPECT_EQ(drawn[1].message, "Saved");
    // The test gives no width or delay. The width comes from the noticeWidth drawer, the delay of
    // 1400 from the overlay code.
    EXPECT_EQ(drawn[1].params.width, gameWidth() - 40);
    EXPECT_EQ(drawn[1].params.delay, 1400);
    EXPECT_EQ(globalRegistry.modal_kind, ModalKind::notice);
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());
}

TEST_F(Overlay, ActivityIndicatorIsDrawnOnceAMillisecondAfterTheFirstShow) {
    GameUtils::ToggleActivityIndicator(true);
    // The second show comes before the first has drawn anything. Both together must give one
    // indicator, and the single entry after 20 ms proves it.
    GameUtils::ToggleActivityIndicator(true);
    EXPECT_TRUE(drawn.empty());
    h.advance(20);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());
    GameUtils::ToggleActivityIndicator(false);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(Overlay, AnArmedScrollRestoreWaitsForAGroupHoldingAList) {
    struct Case {
        const char* memory;
        void (*lock)();
        void (*check)(const GroupPtr&);
        // A reference to the registry's own flag, so each check reads its state at that moment and
        // not a copy from when the table was built.
        bool& armed;
    };
    const Case cases[] = {
        {"general", GameUtils::LockTableScroll, GameUtils::CheckDoScroll, globalRegistry.scrollTo},
        {"arena", GameUtils::ArenaLockTableScroll, GameUtils::ArenaCheckDoScroll,
         globalRegistry.arena_scrollTo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        scrolled.clear();
        globalRegistry.last_table_position = -80;
        // The lock arms the restore with the position in last_table_position, which is why that is
        // set first.
        c.lock();
        c.check(display::newGroup());
        EXPECT_TRUE(c.armed) << "a group without a list leaves the restore armed";
        c.check(listGroup);
        EXPECT_FALSE(c.armed);
        // Both tries reach the drawer with -80: the first got false and stayed armed, the second
        // got true and disarmed. The third call below adds no entry.
        EXPECT_EQ(scrolled, (std::vector<double>{-80, -80}));
        c.check(listGroup);
        EXPECT_EQ(scrolled.size(), 2u) << "the restore runs once";
    }
}

TEST_F(Overlay, TheGameResetGivesItTheKitsDrawersBack) {
    resetGameGlobals();
    GameUtils::ShowError("Not enough gold");
    // The error is on screen as text but not in the record, so it was drawn by the kit and not by
    // this fixture's drawers.
    EXPECT_TRUE(drawn.empty());
    EXPECT_NE(h.findText("Not enough gold"), nullptr);
}

}  // namespace
