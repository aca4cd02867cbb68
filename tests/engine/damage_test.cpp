// Drawing only what changed must leave the frame as drawing all of it would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/testing/harness.hpp"
#include "engine/transition.hpp"
#include "tests/support/pixels.hpp"

namespace {

namespace display = engine::display;
using engine::sdl::OffscreenRenderer;
using engine::sdl::Rectangle;
using testsupport::largestDifference;

// A screen of the kinds of objects there are: a backdrop, overlapping panels, a text, a line and
// a clipped list whose rows reach past its clip.
struct Scene {
    // Held here so that a case can change one of them later. The rows and the clipping group are
    // not kept: the rows are reached through list, and the clipping group only by its place in the
    // tree.
    std::shared_ptr<display::Rect> back, left, right;
    std::shared_ptr<display::Circle> dot;
    std::shared_ptr<display::Text> label;
    std::shared_ptr<display::Line> line;
    std::shared_ptr<display::Group> panel, list;

    // Needs a current runtime, so a Harness must exist before a Scene is made. Objects made with a
    // null parent go to the stage in this order, which puts the backdrop under the rest.
    Scene() {
        back = display::newRect(nullptr, 0, 0, 320, 480);
        back->setFillColor({20, 30, 60, 255});
        panel = display::newGroup();
        left = display::newRect(panel.get(), 40, 60, 120, 90);
        left->setFillColor({200, 40, 40, 255});
        right = display::newRoundedRect(panel.get(), 100, 100, 120, 90, 12);
        right->setFillColor({40, 200, 40, 200});
        right->setStrokeWidth(3);
        right->setStrokeColor({250, 250, 250, 255});
        dot = display::newCircle(nullptr, 260, 300, 25);
        dot->setFillColor({230, 200, 20, 255});
        label = display::newText(nullptr, "Gold 1200", 160, 30, display::kSystemFontBold, 18);
        label->setColor({255, 255, 255, 255});
        line = display::newLine(nullptr, 20, 420, 200, 440);
        line->setWidth(3);
        auto clip = display::newGroup();
        clip->setPosition(20, 250);
        clip->setClip(180, 120);
        list = display::newGroup(clip.get());
        // Each row adds a rectangle and then a text, so row n holds children 2n and 2n + 1. Row 5
        // spans 200 to 236, far past the clip's height of 120, and the 200 wide rows also pass its
        // width of 180.
        for (int row = 0; row < 6; ++row) {
            auto r = display::newRect(list.get(), 0, row * 40.0, 200, 36);
            // The red part runs from 60 to 210 over the six rows, so the cast to eight bits loses
            // nothing.
            r->setFillColor({static_cast<std::uint8_t>(60 + row * 30), 80, 160, 255});
            display::newText(list.get(), "Row " + std::to_string(row), 60, row * 40.0 + 18,
                             display::kSystemFont, 14);
        }
    }
};

// Overlapping rectangles count twice, so this is an upper bound on the pixels covered. The width
// is widened before multiplying, which keeps the product out of int.
long areaOf(const std::vector<Rectangle>& rects) {
    long total = 0;
    for (const Rectangle& r : rects) {
        total += static_cast<long>(r.w) * r.h;
    }
    return total;
}

// One change to a finished scene. The text names the case in a failure message.
struct Case {
    const char* what;
    std::function<void(Scene&)> change;
};

TEST(Damage, AFrameDrawnFromItsChangesShowsWhatDrawingAllOfItShows) {
    const std::vector<Case> cases = {
        {"a text's words", [](Scene& s) { s.label->setText("Gold 99999 and more"); }},
        {"a text fading", [](Scene& s) { s.label->setAlpha(0.35); }},
        {"a text emptied", [](Scene& s) { s.label->setText(""); }},
        {"a colour",
         [](Scene& s) {
             s.left->setFillColor({10, 10, 250, 255});
         }},
        {"a shape moved", [](Scene& s) { s.dot->setX(60); }},
        {"a plain rectangle moved by a fraction of a pixel",
         [](Scene& s) { s.left->setPosition(40.4, 60.6); }},
        {"a shape hidden", [](Scene& s) { s.right->setVisible(false); }},
        {"a shape removed", [](Scene& s) { s.left->removeSelf(); }},
        {"a shape added",
         [](Scene& s) { display::newRect(s.panel.get(), 150, 50, 30, 200)->setFillColor({}); }},
        {"a shape brought to the front", [](Scene& s) { s.left->toFront(); }},
        {"a shape sent to the back", [](Scene& s) { s.right->toBack(); }},
        {"a group moved", [](Scene& s) { s.panel->setPosition(30, -20); }},
        {"a group faded", [](Scene& s) { s.panel->setAlpha(0.5); }},
        {"a group turned", [](Scene& s) { s.panel->setRotation(20); }},
        {"a clipped list scrolled", [](Scene& s) { s.list->setY(-55); }},
        {"a line grown", [](Scene& s) { s.line->append(300, 380); }},
        {"a text grown", [](Scene& s) { s.label->setSize(30); }},
        {"two far apart changes",
         [](Scene& s) {
             s.label->setText("Gold 7");
             s.line->setColor({255, 0, 0, 255});
         }},
    };
    for (const Case& c : cases) {
        engine::testing::Harness h;
        Scene scene;
        OffscreenRenderer changes(h.stage(), 1);
        EXPECT_EQ(areaOf(changes.drawChanges(h.stage())), 320L * 480) << "the first frame";
        c.change(scene);
        EXPECT_GT(areaOf(changes.drawChanges(h.stage())), 0) << c.what;
        OffscreenRenderer whole(h.stage(), 1);
        whole.draw(h.stage());
        EXPECT_LE(largestDifference(changes.drawnPixels(), whole.drawnPixels()), 2) << c.what;
    }
}

TEST(Damage, OnlyTheChangedBoxIsDrawnAndAnUnchangedFrameNotAtAll) {
    engine::testing::Harness h;
    Scene scene;
    OffscreenRenderer changes(h.stage(), 1);
    changes.drawChanges(h.stage());
    EXPECT_TRUE(changes.drawChanges(h.stage()).empty()) << "nothing changed";
    scene.label->setAlpha(0.5);
    auto drawn = changes.drawChanges(h.stage());
    ASSERT_EQ(drawn.size(), 1U);
    EXPECT_LE(areaOf(drawn),
              2 * static_cast<long>((scene.label->width() + 4) * (scene.label->height() + 4)));
    // A change out of sight, in the list's rows beyond its clip, draws nothing.
    std::static_pointer_cast<display::Rect>(scene.list->child(10))->setFillColor({1, 2, 3, 255});
    EXPECT_TRUE(changes.drawChanges(h.stage()).empty());
    // An empty text draws no pixel: its fades and moves change nothing, its first words do.
    scene.label->setText("");
    changes.drawChanges(h.stage());
    scene.label->setAlpha(0.2);
    scene.label->setX(100);
    EXPECT_TRUE(changes.drawChanges(h.stage()).empty()) << "an empty text faded and moved";
    scene.label->setText("Gold 5");
    EXPECT_FALSE(changes.drawChanges(h.stage()).empty()) << "the empty text's words";
}

// What a plain rectangle or a picture draws lies inside its bounds: one just past the screen's
// edge damages none of it.
TEST(Damage, APageBuiltBesideTheScreenDamagesNoneOfIt) {
    engine::testing::Harness h;
    Scene scene;
    OffscreenRenderer changes(h.stage(), 1);
    changes.drawChanges(h.stage());
    auto page = display::newGroup();
    display::newRect(page.get(), 0, 0, 320, 480)->setFillColor({90, 60, 30, 255});
    display::newRect(page.get(), 20, 400, 280, 60)->setFillColor({200, 200, 200, 255});
    page->setPosition(320.4, 0);
    EXPECT_TRUE(changes.drawChanges(h.stage()).empty());
}

// A renderer that knew objects by address alone could take the new circle for the old one and skip
// it. The colour differs, so a skipped drawing would show in the comparison.
TEST(Damage, AnObjectInTheFreedPlaceOfAnotherIsStillDrawn) {
    engine::testing::Harness h;
    Scene scene;
    OffscreenRenderer changes(h.stage(), 1);
    changes.drawChanges(h.stage());
    // The new rectangle may take the memory of the old one, at the same place and size.
    scene.dot->removeSelf();
    // The scene's pointer would keep the removed circle's memory in use; letting go of it makes
    // the address free to be used again.
    scene.dot.reset();
    auto again = display::newCircle(nullptr, 260, 300, 25);
    again->setFillColor({10, 240, 240, 255});
    changes.drawChanges(h.stage());
    OffscreenRenderer whole(h.stage(), 1);
    whole.draw(h.stage());
    EXPECT_LE(largestDifference(changes.drawnPixels(), whole.drawnPixels()), 2);
}

}  // namespace

namespace {

// A page keeps the drawing it slid in with while what shows of it stays as it was; a change
// that shows must be drawn.
TEST(Damage, APageAtRestAfterItsSlideShowsItsChangesAndNotItsHiddenBands) {
    // Each change is applied to the page once its slide has ended.
    struct Change {
        const char* what;
        std::function<void(display::Rect& panel, display::Group& bands)> apply;
    };
    const std::vector<Change> changes = {
        {"a band off the screen shown",
         [](display::Rect&, display::Group& bands) { bands.setVisible(true); }},
        {"a panel's colour",
         [](display::Rect& panel, display::Group&) {
             panel.setFillColor({250, 250, 10, 255});
         }},
        {"both", [](display::Rect& panel, display::Group& bands) {
             bands.setVisible(true);
             bands.toFront();
             panel.setFillColor({10, 250, 250, 255});
         }}};
    for (const Change& c : changes) {
        engine::testing::Harness h;
        auto page = display::newGroup();
        display::newRect(page.get(), 0, 0, 320, 480)->setFillColor({30, 30, 30, 255});
        auto panel = display::newRect(page.get(), 40, 100, 200, 120);
        panel->setFillColor({200, 60, 60, 255});
        // The bands lie left of the page, from -200 to 0, and above it, from -100 to 0. With the
        // page at rest at 0 they are off the screen, so showing them must not alter the frame,
        // even when they are brought to the front.
        auto bands = display::newGroup(page.get());
        display::newRect(bands.get(), -200, 0, 200, 480)->setFillColor({0, 0, 250, 255});
        display::newRect(bands.get(), 0, -100, 320, 100)->setFillColor({0, 250, 0, 255});
        bands->setVisible(false);
        OffscreenRenderer changes(h.stage(), 1);
        // The page starts at 320, just off the right edge, and slides to its own place at 0 in 200
        // ms.
        engine::transition::from(page, {.x = 320, .time = 200});
        // Eleven steps of 16.7 ms come to about 183 ms, so the page is still moving when the draw
        // after the loop takes its picture.
        for (int frame = 0; frame < 11; ++frame) {
            changes.drawChanges(h.stage());
            h.advance(1000.0 / 60);
        }
        changes.drawChanges(h.stage());
        // The change comes with the frame the slide ends in, as the aprons do.
        h.advance(50);
        // By now about 233 ms have passed and the slide is over. No draw has come in between, so
        // the next one must handle both the page's last movement and this change.
        c.apply(*panel, *bands);
        changes.drawChanges(h.stage());
        OffscreenRenderer whole(h.stage(), 1);
        whole.draw(h.stage());
        EXPECT_LE(largestDifference(changes.drawnPixels(), whole.drawnPixels()), 3) << c.what;
    }
}

// What lies under an opaque rectangle is left undrawn where the rectangle covers the redrawn
// box; every frame must still show what drawing all of it shows, the rectangle standing off
// whole pixels, moving, or resting after a move.
TEST(Damage, WhatAnOpaqueRectangleCoversIsLeftUndrawnAndTheFrameStaysWhole) {
    engine::testing::Harness h;
    display::newRect(nullptr, 0, 0, 320, 480)->setFillColor({200, 100, 50, 255});
    auto backdrop = display::newRect(nullptr, 0, 0, 320, 480);
    backdrop->setFillColor({20, 20, 20, 50});
    auto page = display::newGroup();
    auto cover = display::newRect(page.get(), 10.3, 40.7, 300.2, 380.1);
    cover->setFillColor({240, 240, 240, 255});
    auto bands = display::newGroup(page.get());
    for (int row = 0; row < 12; ++row) {
        auto band = display::newRect(bands.get(), 10.3, 40.7 + row * 32.0, 300.2, 30);
        band->setFillColor({static_cast<std::uint8_t>(20 * row), 90, 200, 255});
    }
    auto label = display::newText(page.get(), "Gold 120", 160.4, 201.3, display::kSystemFont, 12);
    label->setColor({10, 10, 10, 255});
    // Its redrawn box reaches to within a pixel of the bands' left edge, which stands off whole
    // pixels.
    auto speck = display::newRect(page.get(), 11.8, 110.2, 2, 2);
    speck->setFillColor({250, 0, 0, 255});
    OffscreenRenderer changes(h.stage(), 2);
    changes.drawChanges(h.stage());
    auto sameAsWhole = [&](const std::string& what) {
        OffscreenRenderer whole(h.stage(), 2);
        whole.draw(h.stage());
        EXPECT_LE(largestDifference(changes.drawnPixels(), whole.drawnPixels()), 3) << what;
    };
    bands->setY(-7.45);
    changes.drawChanges(h.stage());
    sameAsWhole("the bands scrolled over the cover");
    backdrop->setFillColor({60, 10, 10, 50});
    changes.drawChanges(h.stage());
    sameAsWhole("the backdrop changed, cover and all");
    engine::transition::to(page, {.x = 37.45, .time = 200});
    for (int frame = 0; frame < 14; ++frame) {
        h.advance(1000.0 / 60);
        bands->setY(bands->y() - 3.3);
        changes.drawChanges(h.stage());
        sameAsWhole("frame " + std::to_string(frame) + " of the move");
    }
    for (double alpha : {0.6, 0.2, 1.0}) {
        h.advance(1000.0 / 60);
        label->setAlpha(alpha);
        speck->setAlpha(alpha);
        changes.drawChanges(h.stage());
        sameAsWhole("the label on the cover faded to " + std::to_string(alpha));
    }
}

}  // namespace
