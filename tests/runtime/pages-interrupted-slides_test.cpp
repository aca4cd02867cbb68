// Page changes that come faster than the slide: each one drops the page still sliding out, so at
// most the page leaving and the one coming in are on the stage, and nothing of a dropped page
// stays alive.
#include "runtime/pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/registry.hpp"
#include "screens/screens.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kPastSlideMs = 300;
constexpr int kChanges = 100;

// Rows of a panel, a name and a button: a few dozen objects, as a small list page has.
void buildRows(display::Group& page) {
    for (int row = 0; row < 12; ++row) {
        auto r = display::newGroup(&page);
        r->setY(row * 30);
        display::newRect(r.get(), 0, 0, 300, 28);
        display::newText(r.get(), "row " + std::to_string(row), 60, 14, display::kSystemFont, 12);
    }
}

// Every page group the router has shown, by weak pointer.
struct ShownPages {
    std::vector<std::weak_ptr<display::Group>> groups;

    void noteCurrent() { groups.push_back(globalRegistry.current_page.lock()); }
    long onStage() const {
        return std::count_if(groups.begin(), groups.end(), [](const auto& group) {
            auto page = group.lock();
            return page && page->alive() && page->parent() == &display::stage();
        });
    }
    long alive() const {
        return std::count_if(groups.begin(), groups.end(),
                             [](const auto& group) { return !group.expired(); });
    }
};

struct Case {
    const char* label;
    bool realScreens;  // home and settings as the app builds them; else two stub pages of rows
    double gapMs;      // between changes, less than the slide
};

class InterruptedSlides : public ::testing::TestWithParam<Case> {};

TEST_P(InterruptedSlides, LeaveAtMostTwoPagesOnStageAndNothingOfTheDroppedOnes) {
    const Case& c = GetParam();
    testsupport::ScreenFixture fixture;
    auto& h = fixture.harness();
    const char* pages[] = {"home", "settings"};
    if (c.realScreens) {
        GamePages::registerScreens();
        user::info = testsupport::wholePlayer();
    } else {
        fixture.stubPage("home", buildRows);
        fixture.stubPage("settings", buildRows);
    }
    fixture.open("home");
    const long settledObjects = display::census().total();
    const std::size_t settledTweens = h.runtime().tweens().running();

    ShownPages shown;
    for (int i = 0; i < kChanges; ++i) {
        GamePages::ChangePage(pages[(i + 1) % 2]);
        shown.noteCurrent();
        for (double left = c.gapMs; left > 0; left -= kFrameMs) {
            h.advance(std::min(kFrameMs, left));
            ASSERT_LE(shown.onStage(), 2) << "change " << i;
        }
    }
    h.advance(kPastSlideMs);

    EXPECT_EQ(shown.onStage(), 1);
    EXPECT_EQ(shown.alive(), 1) << "a dropped page is held by nothing";
    EXPECT_EQ(shown.groups.back().lock(), globalRegistry.current_page.lock());
    EXPECT_DOUBLE_EQ(globalRegistry.current_page.lock()->x(), 0);
    EXPECT_EQ(display::census().total(), settledObjects);
    EXPECT_EQ(h.runtime().tweens().running(), settledTweens);
}

INSTANTIATE_TEST_SUITE_P(PageChanges, InterruptedSlides,
                         ::testing::Values(Case{"StubsEvery20Ms", false, 20},
                                           Case{"StubsEvery35Ms", false, 35},
                                           Case{"StubsEvery50Ms", false, 50},
                                           Case{"ScreensEveryFrame", true, kFrameMs},
                                           Case{"ScreensEvery30Ms", true, 30}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
