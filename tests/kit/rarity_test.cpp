/*
 * Checks what a rarity number gives a name, then plays the two text animations and reads their
 * alphas at chosen times. GetRarityPulse yields the depth that PulseText fades to, or nothing when
 * the name should stand still. Running pulses are found by name in
 * globalRegistry.page_transitions, and the last test changes the page to show that the animations
 * end with it.
 */
#include "kit/rarity.hpp"

#include "engine/transition.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using testsupport::ScreenFixture;
namespace display = engine::display;

std::shared_ptr<display::Text> aText(const std::string& text, display::Group* parent = nullptr) {
    return display::newText(parent, text, 100, 100, display::kSystemFont, 12);
}

TEST(Rarity, NameColourBoldAndPulseFollowTheTable) {
    struct Case {
        int rarity;
        const char* name;
        const ColorTriple* colour;
        bool bold;
        // The lowest alpha the name fades to; empty means no pulse.
        std::optional<double> pulse;
    };
    // The look and the name follow different ranges: 17 to 199 keep the colour, bold and pulse of
    // 16 but are called "Overall". 200 has a colour of its own, and 201 has none, like 0.
    const Case cases[] = {
        {0, "Overall", nullptr, false, {}},       {1, "Very Common", &cl_rare_1, false, {}},
        {9, "Artifact", &cl_rare_9, false, {}},   {10, "Heirloom", &cl_rare_10, false, 0.6},
        {11, "Overall", nullptr, false, {}},      {13, "Extraordinary", &cl_rare_14, false, {}},
        {14, "Limited", &cl_rare_14, false, {}},  {15, "Assembled", &cl_rare_15, false, 0.75},
        {16, "Special", &cl_rare_16, true, 0.5},  {17, "Overall", &cl_rare_16, true, 0.5},
        {199, "Overall", &cl_rare_16, true, 0.5}, {200, "Overall", &cl_rare_200, false, {}},
        {201, "Overall", nullptr, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::GetRarityName(c.rarity), c.name) << c.rarity;
        auto colour = GameUtils::GetRarityColor(c.rarity);
        EXPECT_EQ(colour.has_value(), c.colour != nullptr) << c.rarity;
        if (colour && c.colour != nullptr) {
            EXPECT_EQ(*colour, *c.colour) << c.rarity;
        }
        EXPECT_EQ(GameUtils::GetRarityBold(c.rarity), c.bold) << c.rarity;
        EXPECT_EQ(GameUtils::GetRarityPulse(c.rarity), c.pulse) << c.rarity;
    }
    // The table compares with the colour constants, so a changed constant would pass there. These
    // two lines pin the actual values.
    EXPECT_EQ(*GameUtils::GetRarityColor(13), (ColorTriple{255, 192, 203}));
    EXPECT_EQ(*GameUtils::GetRarityColor(200), (ColorTriple{102, 254, 203}));
}

// Alphas after each step of the virtual clock; no step runs past the end of a fade, so every
// fade ends and the next begins exactly on the time asked.
struct Reading {
    // Milliseconds since the animation began, not since the previous reading; the loops advance by
    // the difference. A pulse has one text, so its readings leave second at 0.
    double at;
    double first, second;
};

TEST(PulseText, AHeirloomNameReachesItsDepthAtHalfASecondAndIsBackAtOne) {
    ScreenFixture screen;
    auto name = aText("Old Boot");
    // Rarity 10 has a pulse, so the optional may be dereferenced. The fade is linear, from 1 to
    // 0.6 in 500 ms and back in another 500, which puts 0.8 at 250 and 750.
    GameUtils::PulseText(name, *GameUtils::GetRarityPulse(10));
    const Reading readings[] = {{250, 0.8, 0},  {500, 0.6, 0},  {750, 0.8, 0}, {1000, 1, 0},
                                {1500, 0.6, 0}, {1750, 0.8, 0}, {2000, 1, 0},  {2250, 0.8, 0}};
    double now = 0;
    for (const Reading& r : readings) {
        screen.harness().advance(r.at - now);
        now = r.at;
        EXPECT_NEAR(name->alpha(), r.first, 1e-9) << "at " << r.at;
    }
    // At 2250 the third cycle is on its way down, which is pulse_loop_1. At 2750 it is on its way
    // up, which is pulse_loop_2.
    EXPECT_TRUE(engine::transition::isRunning(globalRegistry.page_transitions.get("pulse_loop_1")));
    screen.harness().advance(500);
    EXPECT_TRUE(engine::transition::isRunning(globalRegistry.page_transitions.get("pulse_loop_2")));
}

TEST(PulseText, WithoutATextIsAnError) {
    ScreenFixture screen;
    EXPECT_THROW(GameUtils::PulseText(nullptr, 0.5), std::invalid_argument);
    EXPECT_THROW(GameUtils::ToggleText(aText("a"), nullptr, 1000, 2000), std::invalid_argument);
}

TEST(ToggleText, HoldsOfOneAndTwoSecondsMakeAFourSecondCycle) {
    ScreenFixture screen;
    auto status = aText("Energy full");
    auto countdown = aText("4m 10s");
    // The caller hides the second text; the cycle begins with the first one's hold.
    countdown->setAlpha(0);
    GameUtils::ToggleText(status, countdown, 1000, 2000);
    // Each fade takes 250 ms and the second text waits until the first is gone, so both are at 0
    // at 1250. The cycle adds up to 1000 + 500 + 2000 + 500 = 4000 ms.
    const Reading readings[] = {
        {1000, 1, 0},   {1125, 0.5, 0}, {1250, 0, 0},   {1375, 0, 0.5}, {1500, 0, 1}, {3500, 0, 1},
        {3625, 0, 0.5}, {3750, 0, 0},   {3875, 0.5, 0}, {4000, 1, 0},   {5000, 1, 0}, {5250, 0, 0},
        {5500, 0, 1},   {7500, 0, 1},   {7750, 0, 0},   {8000, 1, 0},
    };
    double now = 0;
    for (const Reading& r : readings) {
        screen.harness().advance(r.at - now);
        now = r.at;
        EXPECT_NEAR(status->alpha(), r.first, 1e-9) << "at " << r.at;
        EXPECT_NEAR(countdown->alpha(), r.second, 1e-9) << "at " << r.at;
    }
}

TEST(AnimatedTexts, NoneOutlivesItsPage) {
    ScreenFixture screen;
    // Handles do not keep a text alive, so alive() tells whether the page still holds it.
    std::vector<display::Handle<display::Text>> texts;
    GamePages::registerPage("trophies", [&](const PageParams&) {
        auto page = display::newGroup();
        for (int i = 0; i < 5; ++i) {
            auto name = aText("name " + std::to_string(i), page.get());
            GameUtils::PulseText(name, 0.5);
            texts.emplace_back(name);
        }
        auto status = aText("status", page.get());
        auto countdown = aText("countdown", page.get());
        countdown->setAlpha(0);
        GameUtils::ToggleText(status, countdown, 100, 100);
        texts.emplace_back(status);
        texts.emplace_back(countdown);
        return GamePages::PageGroup{.group = page};
    });
    GamePages::registerPage("home", [](const PageParams&) {
        return GamePages::PageGroup{.group = display::newGroup()};
    });
    GamePages::ChangePage("trophies");
    // Counted from the build, 1130 ms falls inside a fade: the pulses are 130 ms into their second
    // cycle, at 0.87, and the status text is on its way back in. Texts at rest would prove nothing
    // about standing still.
    screen.harness().advance(1130);
    GamePages::ChangePage("home");
    // The old page slides out for 200 ms: its texts are still there, but stand still.
    std::vector<double> frozen;
    for (const auto& text : texts) {
        ASSERT_TRUE(text.alive());
        frozen.push_back(text.lock()->alpha());
    }
    // These 150 ms stay within the slide, so the old texts can still be read.
    screen.harness().advance(150);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(texts[i].alive());
        EXPECT_DOUBLE_EQ(texts[i].lock()->alpha(), frozen[i]) << "text " << i;
    }
    screen.harness().advance(5000);
    // The fades restart themselves, so a count of zero this much later shows that no loop
    // survived.
    EXPECT_EQ(screen.harness().runtime().tweens().running(), 0u);
}

}  // namespace
