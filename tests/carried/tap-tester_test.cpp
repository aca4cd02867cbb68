// The older random tapper on the virtual clock: what it taps, where the tap lands, the tab bar
// only while no modal is open, one chain of steps per app, and its end.
#include "carried/tap-tester.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace tapper = carried::tap_tester;

// Puts the tapper on stub pages with a scripted source of random numbers. The draws vector keeps
// the range of each draw and taps keeps what was hit, so a test can check both the choice and the
// limits it was made in.
class OlderTapper : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    OlderTapper() {
        // Of the two objects only the first is marked _is_tapable. The second carries
        // _is_touchable and listens for taps too, so a wrong choice would show up in taps.
        stubPage("arena", [this](display::Group& page) {
            pageButton = display::newRect(&page, 0, 0, 40, 40);
            pageButton->data()["_is_tapable"] = true;
            listen(pageButton, "page");
            auto touchable = display::newRect(&page, 50, 0, 40, 40);
            touchable->data()["_is_touchable"] = true;
            listen(touchable, "touchable");
        });
        stubPage("talk", [](display::Group&) {});
        savedDraw = tapper::draw();
        // Each draw takes the next scripted number; without one, the lowest allowed.
        tapper::draw() = [this](int low, int high) {
            int value = low;
            if (!script.empty()) {
                value = script.front();
                script.pop_front();
            }
            // The range is recorded as asked for. The scripted value is returned without being
            // held to it, so a script has to stay within the limits itself.
            draws.push_back({low, high});
            return value;
        };
    }
    ~OlderTapper() override {
        // The chain is stopped before the old draw function returns, and the scripted one must not
        // outlive the fixture because it captures this.
        tapper::stop();
        tapper::draw() = savedDraw;
    }

    void listen(const display::ObjectPtr& object, const char* name) {
        object->addEventListener("tap", [this, name](const display::TouchEvent& event) {
            taps.push_back({name, event});
            return true;
        });
    }

    // A tab bar as the earlier screens build it: its strip, then the six tabs.
    void navBar() {
        // The strip is the first child and the tabs follow it, so tab k is the child at index k.
        // Tab 3, for example, starts at x = 2 * 53 = 106.
        auto bar = display::newGroup();
        display::newRect(bar.get(), 0, 435, 320, 45);
        for (int k = 1; k <= 6; ++k) {
            listen(display::newRect(bar.get(), (k - 1) * 53.0, 435, 53, 45), kTabNames[k - 1]);
        }
        carried::tap_tester::state().nav_bar = bar;
        // Keeps an owner of the bar for as long as the fixture lives, as the group is made without
        // a parent.
        bars.push_back(bar);
    }

    struct Tap {
        const char* name;
        display::TouchEvent event;
    };
    static constexpr const char* kTabNames[] = {"tab1", "tab2", "tab3", "tab4", "tab5", "tab6"};
    std::vector<Tap> taps;
    std::deque<int> script;
    std::vector<std::pair<int, int>> draws;
    std::vector<std::shared_ptr<display::Group>> bars;
    std::shared_ptr<display::Rect> pageButton;
    std::function<int(int, int)> savedDraw;
};

TEST_F(OlderTapper, ItTapsOnlyMarkedObjectsWithABareTapInTheRightmostStrip) {
    open("arena");
    tapper::init();
    // The numbers are used in this order: the index among the targets, then x, then y. The draws
    // checked below show the ranges, with x from 220 to 320 and y from 1 to 480.
    script = {0, 225, 300};
    harness().advance(2000);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_STREQ(taps[0].name, "page");
    EXPECT_EQ(taps[0].event.numTaps, 0) << "no tap count";
    EXPECT_EQ(taps[0].event.x, 225);
    EXPECT_EQ(draws[1], (std::pair<int, int>{220, 320}));
    EXPECT_EQ(draws[2], (std::pair<int, int>{1, 480}));
    // A range from 0 to 0 means that exactly one target was collected, although the page holds two
    // listening objects.
    EXPECT_EQ(draws[0], (std::pair<int, int>{0, 0})) << "the touchable is no target";
}

TEST_F(OlderTapper, TheTabBarIsPressedOnlyWhileNoModalIsOpen) {
    open("arena");
    navBar();
    tapper::init();
    // The first number sends the step to the tab bar and the second picks the tab, so 1 and 3 end
    // in a tap on tab3.
    script = {1, 3};
    harness().advance(2000);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_STREQ(taps[0].name, "tab3");

    auto modal = GameUtils::ShowConfirmationModal("Sure?", "", "Yes", [](const auto&) {});
    // The tap and the draws of the first part are cleared, so the checks below see only the step
    // made under the modal.
    taps.clear();
    draws.clear();
    script = {0};
    harness().advance(2000);
    for (const auto& range : draws) {
        EXPECT_NE(range, (std::pair<int, int>{1, 4})) << "no tab draw with a modal open";
    }
    EXPECT_TRUE(taps.empty()) << "neither a tab nor the page under the modal";
    GameUtils::KillModal();
}

TEST_F(OlderTapper, NothingToTapTriesAgainAndASecondInitStartsNoSecondChain) {
    // The "talk" page is empty, so the step finds no target and draws no number, but the chain
    // stays alive and taps once a page with a target is open.
    open("talk");
    tapper::init();
    tapper::init();
    harness().advance(2000);
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(tapper::running());

    open("arena");
    harness().advance(2000);
    EXPECT_EQ(taps.size(), 1u) << "one chain: one tap per step";
    tapper::stop();
    // Twice the time in which a step came before, so a chain that went on after stop() would have
    // tapped again.
    harness().advance(4000);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_FALSE(tapper::running());
}

TEST(OlderTapperWalk, CollectsMarkedObjectsParentsFirstBackToFront) {
    testsupport::ScreenFixture fixture;
    auto root = display::newGroup();
    auto outer = display::newGroup(root.get());
    outer->data()["_is_tapable"] = true;
    auto inner = display::newRect(outer.get(), 0, 0, 5, 5);
    inner->data()["_is_tapable"] = true;
    display::newRect(root.get(), 0, 0, 5, 5);
    auto last = display::newRect(root.get(), 0, 0, 5, 5);
    last->data()["_is_tapable"] = true;
    std::vector<display::ObjectPtr> found;
    // The walk goes into a group even when the group itself is marked, so both outer and inner are
    // found. The unmarked rectangle between them and last is passed over.
    tapper::walk_group_for_tap_listeners(*root, found);
    EXPECT_EQ(found, (std::vector<display::ObjectPtr>{outer, inner, last}));
    root->removeSelf();
}

}  // namespace
