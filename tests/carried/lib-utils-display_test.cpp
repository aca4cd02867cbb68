/*
 * Exercises the older drawing and sound helpers on a simulated screen: scaling, tearing down
 * groups, laying out list rows, progress bars, sounds and pictures. Bars are driven by time:
 * creating one enlists it in startup::customEventDispatcher, and it redraws when the test moves
 * the clock and runs startup's tick. Layers and the open context menu live in the shared
 * displayState(), which the helpers change behind the caller's back. Where a live function of the
 * same name exists, some tests call both to fix the difference.
 */
#include "carried/lib-utils/display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/files.hpp"
#include "engine/resources.hpp"
#include "models/model-content.hpp"
#include "runtime/appstate.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "startup.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace older = carried::lib_utils;
using nlohmann::json;

class OlderDisplay : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    OlderDisplay() {
        // Gives the file layer a directory belonging to the test, so that the picture test can
        // place a file among the documents.
        harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
    }
    // The box has no parent, so a test decides itself which group takes it.
    static std::shared_ptr<display::Rect> box(double width, double height) {
        return display::newRect(nullptr, 0, 0, width, height);
    }
    // The clock must move before the tick, since the tick draws from the time it finds. The whole
    // span passes in a single jump, and tickAfter(0) redraws without any time passing.
    void tickAfter(double seconds) {
        harness().clock().advanceMs(seconds * 1000);
        startup::tick();
    }
};

TEST_F(OlderDisplay, FittingFloorsTheFactorToHundredths) {
    struct Case {
        double size, target, older, live;
        bool byHeight;
    };
    // 100 / 300 is cut to 0.33 and 15 / 40 = 0.375 to 0.37, where the live functions keep the full
    // quotient.
    const Case cases[] = {
        {200, 150, 0.75, 0.75, false},
        {300, 100, 0.33, 1.0 / 3, false},
        {40, 15, 0.37, 0.375, true},
    };
    for (const Case& c : cases) {
        auto shape = box(c.size, c.size);
        // Starting from a scale of 2 shows that the factor multiplies the present scale and is
        // taken from the unscaled size: 200 to 150 ends at 2 * 0.75 = 1.5.
        shape->setScale(2, 2);
        auto live = box(c.size, c.size);
        if (c.byHeight) {
            older::scaleHeightTo(shape, c.target);
            ::scaleHeightTo(*live, c.target);
        } else {
            older::scaleWidthTo(shape, c.target);
            ::scaleWidthTo(*live, c.target);
        }
        EXPECT_DOUBLE_EQ(shape->xScale(), 2 * c.older) << c.size << " to " << c.target;
        EXPECT_DOUBLE_EQ(shape->yScale(), 2 * c.older);
        EXPECT_DOUBLE_EQ(live->xScale(), c.live);
    }
    EXPECT_EQ(older::getDistance({0, 0}, {3, 4}), 5);
}

TEST_F(OlderDisplay, GroupsAreDestroyedInnermostAndLastFirst) {
    std::vector<std::string> order;
    auto outer = display::newGroup();
    auto inner = display::newGroup(outer.get());
    auto a = box(1, 1), b = box(1, 1);
    inner->insert(a);
    inner->insert(b);
    a->onDestroy([&] { order.push_back("a"); });
    b->onDestroy([&] { order.push_back("b"); });
    inner->onDestroy([&] { order.push_back("inner"); });
    outer->onDestroy([&] { order.push_back("outer"); });
    EXPECT_TRUE(older::killGroup(outer));
    // Children go before their group and the last inserted goes first, so a destroy handler can
    // still rely on the parent and on earlier siblings.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "inner", "outer"}));

    auto kept = display::newGroup();
    kept->insert(box(1, 1));
    kept->insert(box(1, 1));
    // Unlike killGroup, this only empties the group, which stays alive for new children; a null
    // group is accepted and reported as done.
    EXPECT_TRUE(older::destroyDisplayGroup(kept.get()));
    EXPECT_TRUE(kept->alive());
    EXPECT_EQ(kept->numChildren(), 0u);
    EXPECT_TRUE(older::destroyDisplayGroup(nullptr));

    auto layered = box(1, 1);
    // The layer list and the test both hold the object, so its alive() can still be asked after
    // the layer has been cleared.
    carried::lib_utils::displayState().layers["fx"].emplace_back(display::ObjectPtr(layered));
    older::killLayerObjects("fx");
    EXPECT_FALSE(layered->alive());
    EXPECT_TRUE(carried::lib_utils::displayState().layers["fx"].empty());
    // A layer name that was never used is accepted without error.
    older::killLayerObjects("none");
}

TEST_F(OlderDisplay, ListCellsStandByTheirPlaceInTheRow) {
    struct Case {
        const char* what;
        older::TableListOptions options;
        double secondX;  // of the second cell of the two-cell row
        std::string separator;
    };
    // The second cell starts one column width plus a gap of 6 after the first. Measured, that is
    // 40 + 6 = 46; with a fixed width of 25 it is 31, even though the first box is 40 wide.
    const Case cases[] = {
        {"measured", {}, 40 + 6, ""},
        {"fixed", {.fixed_widths = std::vector<double>{25}}, 25 + 6, ""},
        {"dashed", {.line_breaks = true, .line_type = "dashed"}, 46, "images/dashed-line.png"},
        {"solid", {.line_breaks = true}, 46, "images/solid-line.png"},
    };
    for (const Case& c : cases) {
        auto a = box(40, 10), b = box(30, 10), lone = box(20, 10);
        std::vector<tableView::RowRecord> rows = {{{"left", a}, {"right", b}}, {{"right", lone}}};
        ASSERT_TRUE(older::tableList(rows, c.options)) << c.what;
        EXPECT_EQ(a->x(), 0) << c.what;
        EXPECT_EQ(b->x(), c.secondX) << c.what;
        // The lone cell has the key "right" but still starts at 0: position follows the order
        // within the row, not the key.
        EXPECT_EQ(lone->x(), 0) << c.what << ": first in its row";
        auto row = lone->parent();
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->numChildren(), 3u) << "cell, separator or spacer, touch area";
        auto line = std::dynamic_pointer_cast<display::Image>(row->child(1));
        // Without line breaks the middle child is a spacer and no image, so the cast gives null
        // and the path reads as empty.
        EXPECT_EQ(line ? line->path() : "", c.separator) << c.what;
    }
    EXPECT_EQ(older::tableList(std::nullopt), nullptr);
}

// The bar draws its full state on one tick and finishes on a later one, so the player sees it full
// before the menu closes.
TEST_F(OlderDisplay, ABarFillsOnTheTickAndFinishesAfterItsTotal) {
    auto menu = display::newGroup();
    carried::lib_utils::displayState().contextMenu = menu;
    auto bar =
        older::progressBar(106, 10, 10, 5, {.show_time = true, .completion_action = "close_menu"});
    auto inner = std::dynamic_pointer_cast<display::Rect>(bar->ref("inner_bar"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->width(), 50);
    EXPECT_TRUE(inner->isVisible());
    EXPECT_TRUE(harness().findText("5s "));

    tickAfter(5);
    EXPECT_EQ(inner->width(), 100) << "drawn full";
    EXPECT_EQ(bar->record->timeObject.lock()->text(), "");
    // At exactly 10 of 10 the completion action has not run yet; it takes a tick past the total.
    EXPECT_TRUE(menu->alive());
    tickAfter(1);
    EXPECT_FALSE(menu->alive()) << "finished: the menu closes";
    EXPECT_FALSE(carried::lib_utils::displayState().contextMenu.alive());
    tickAfter(1);
    EXPECT_EQ(inner->width(), 100) << "stays as last drawn";

    // Finishing does not take the bar off the dispatcher. The entry goes only when the bar is
    // removed, so a caller that keeps finished bars also keeps their entries.
    ASSERT_EQ(startup::customEventDispatcher.size(), 1u) << "a finished bar stays enlisted";
    bar->removeSelf();
    EXPECT_TRUE(startup::customEventDispatcher.empty()) << "until its inner bar goes";
}

TEST_F(OlderDisplay, ALoopingBarStartsOverEmptyAndParamsRestartTheCount) {
    auto bar = older::progressBar(106, 10, 2, 0, {.loop_on_complete = true});
    auto inner = std::dynamic_pointer_cast<display::Rect>(bar->ref("inner_bar"));
    EXPECT_FALSE(inner->isVisible()) << "nothing done yet";
    tickAfter(1);
    EXPECT_EQ(inner->width(), 50);
    // On reaching its total of 2 the looping bar goes straight back to zero, and an empty inner
    // bar is hidden instead of drawn with no width.
    tickAfter(1);
    EXPECT_FALSE(inner->isVisible()) << "never drawn full";
    EXPECT_EQ(bar->record->complete, 0);
    // Setting the parameter does not redraw by itself; the following tick of zero seconds does,
    // and 1.5 of 2 gives 75.
    bar->setParams({{"complete", 1.5}});
    tickAfter(0);
    EXPECT_EQ(inner->width(), 75);

    auto quiet = older::progressBar(106, 10, 2, 1, {.no_timer = true});
    auto still = std::dynamic_pointer_cast<display::Rect>(quiet->ref("inner_bar"));
    tickAfter(1);
    EXPECT_EQ(still->width(), 50) << "enlisted but not listening";
    EXPECT_FALSE(older::progressBarTimer(*quiet->record));
}

TEST_F(OlderDisplay, AStaticBarFillsByTheRatioUncapped) {
    struct Case {
        json value, max;
        double fill;
    };
    // Numeric text is accepted, so "3" of "4" fills 75 of 100. A value above the maximum runs past
    // the frame, as 2 of 1 gives 200, and a maximum of 0 gives an empty bar instead of a division
    // by zero.
    const Case cases[] = {{"3", "4", 75}, {2, 1, 200}, {1, 0, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        auto bar = older::getProgressBar(100, 8, c.value, c.max);
        auto filled = std::dynamic_pointer_cast<display::Rect>(bar->child(1));
        EXPECT_EQ(filled->width(), c.fill) << c.value << "/" << c.max;
        EXPECT_EQ(filled->fillColor(), cl_passivetext.color());
    }
}

TEST_F(OlderDisplay, SoundFollowsThePlayersSwitchAlone) {
    // The older function ignores this switch and looks only at audio_enabled in the player's
    // record, so the sound still plays.
    appstate["audio_disabled"] = 1;
    auto channel = older::playSound("sounds/tap.mp3", 0.5, 2);
    ASSERT_TRUE(channel);
    EXPECT_GT(*channel, 0);
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played().back().loops, 2);
    EXPECT_EQ(played().back().volume, 0.5);
    EXPECT_EQ(::playSound("sounds/tap.mp3").channel, 0) << "the live one reads appstate";
    user::info = {{"audio_enabled", 0}};
    EXPECT_FALSE(older::playSound("sounds/tap.mp3"));
    user::info = {{"audio_enabled", 1}};
    // The result separates two kinds of silence: no value when the player has switched sound off,
    // and channel 0 when the path is refused.
    EXPECT_EQ(older::playSound("../outside.mp3"), 0);
}

TEST_F(OlderDisplay, PictureAndSpriteNamesAreCheckedBeforeTheyReachAPath) {
    // The older lookup takes only the last part of the address, so a file of that name among the
    // documents is enough to be found. Its content is a PNG, which does not matter for the name.
    std::filesystem::copy_file(engine::resources::find("images/round_notification_bg.png"),
                               engine::files::current().documents() / "ab_1.jpg");
    auto image = std::dynamic_pointer_cast<display::Image>(
        older::getLocalImage("https://pics.example/pics/ab_1.jpg"));
    ASSERT_TRUE(image);
    EXPECT_NE(image->file().find("ab_1.jpg"), std::string::npos);
    auto framed = std::dynamic_pointer_cast<display::Group>(
        older::getLocalImage("x/pic.png", std::string("white")));
    ASSERT_TRUE(framed);
    auto frame = std::dynamic_pointer_cast<display::Rect>(framed->child(1));
    EXPECT_EQ(frame->strokeWidth(), 4);
    // None of these ends in a name followed by a dot and an extension: one has a slash in place of
    // the dot, one has neither, and one has an empty name.
    for (const char* address : {"http://h/ab/jpg", "no-name-here", "http://h/.jpg"}) {
        EXPECT_THROW(older::getLocalImage(address), std::invalid_argument) << address;
    }

    // An entry with a frame count becomes an animated sprite that starts playing, and one without
    // becomes a plain image. The image name of "escape" climbs out of the sprite folder and must
    // be refused.
    GameContent::info = {
        {"sprite_info",
         {{"coin", {{"img", "coin.png"}, {"frameWidth", 1}, {"frameHeight", 1}, {"id", 7}}},
          {"spin",
           {{"img", "spin.png"},
            {"frameWidth", 8},
            {"frameHeight", 8},
            {"frameCount", 4},
            {"time", 400},
            {"loopParam", 0},
            {"id", 8}}},
          {"escape", {{"img", "../../secret.png"}, {"frameWidth", 1}, {"frameHeight", 1}}}}}};
    auto coin = std::dynamic_pointer_cast<display::Image>(older::getSprite("coin"));
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->path(), "images/sprite_sheets/coin.png");
    EXPECT_EQ(coin->data()["id"], 7);
    auto spin = std::dynamic_pointer_cast<display::Sprite>(older::getSprite("spin"));
    ASSERT_TRUE(spin);
    EXPECT_TRUE(spin->isPlaying());
    EXPECT_EQ(spin->sequence(), "spin");
    EXPECT_EQ(spin->data()["name"], "spin");
    EXPECT_THROW(older::getSprite("escape"), std::invalid_argument);
    // An unknown name raises the same exception type as a refused path, so a caller cannot tell
    // the two apart by type.
    EXPECT_THROW(older::getSprite("missing"), std::invalid_argument);
    EXPECT_THROW(older::resourceIcon("../gold", 10), std::invalid_argument);
    EXPECT_EQ(older::resourceIcon("gold", 10)->path(), "images/buttons/currency/gold.png");
}

}  // namespace
