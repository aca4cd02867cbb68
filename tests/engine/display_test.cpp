/*
 * Checks the display tree: destruction and what hangs on it, positions and bounds, the order of
 * children, images, text and inherited alpha. Each test first creates a Harness, which supplies
 * the runtime and stage the objects need; an object made without a parent goes on the stage. Time
 * moves only when a test calls advance, so timers and transitions can be stopped at an exact
 * moment. Objects are held by shared pointers and can still be asked about their state after they
 * are removed from the tree.
 */
#include "engine/display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

#include "engine/resources.hpp"
#include "engine/testing/harness.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;

TEST(Display, DestroyingAGroupCancelsWhatIsBoundToItsTree) {
    Harness h;
    auto page = display::newGroup();
    auto inner = display::newGroup(page.get());
    auto r = display::newRect(inner.get(), 0, 0, 10, 10);
    int fired = 0, completed = 0;
    // The last argument binds the timer to the rectangle, so the timer ends with it.
    engine::timer::performWithDelay(
        100, [&](const auto&) { ++fired; }, 0, r);
    engine::transition::to(
        r, {.x = 50, .time = 100, .onComplete = [&](display::Object&) { ++completed; }});
    // Halfway through both 100 ms spans: the timer and the transition are still pending when the
    // tree goes.
    h.advance(50);
    // Removes the rectangle's grandparent, so the cancelling has to reach down through two levels.
    page->removeSelf();
    EXPECT_FALSE(r->alive());
    // The transition is gone as soon as the tree is, without waiting for the next step of time.
    EXPECT_EQ(h.runtime().tweens().running(), 0u);
    h.advance(1000);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(completed, 0);
}

TEST(Display, CensusReturnsToZeroAfterATreeIsDestroyed) {
    Harness h;
    // Taken after the harness is made, so objects it created itself do not count as left over.
    long before = display::census().total();
    {
        auto page = display::newGroup();
        for (int i = 0; i < 10; ++i) {
            auto g = display::newGroup(page.get());
            display::newRect(g.get(), 0, 0, 5, 5);
            display::newText(g.get(), "hi", 0, 0, display::kSystemFont, 12);
            display::newCircle(g.get(), 0, 0, 3);
            display::newLine(g.get(), 0, 0, 5, 5);
        }
        // Each of the ten passes adds one text, and the count by kind sees them though no handle
        // to them was kept.
        EXPECT_EQ(display::census().byKind[static_cast<int>(display::Kind::Text)], 10);
        page->removeSelf();
    }
    // Compared after the block, when the last shared pointer to the page is gone as well.
    EXPECT_EQ(display::census().total(), before);
}

TEST(Display, DestroyRemovesChildrenDeepestFirst) {
    Harness h;
    std::vector<std::string> order;
    auto page = display::newGroup();
    auto inner = display::newGroup(page.get());
    auto leaf = display::newRect(inner.get(), 0, 0, 1, 1);
    page->onDestroy([&] { order.push_back("page"); });
    inner->onDestroy([&] { order.push_back("inner"); });
    leaf->onDestroy([&] { order.push_back("leaf"); });
    page->removeSelf();
    // A child's hook runs before its parent's, so a parent's hook can rely on its descendants'
    // hooks having run.
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "inner", "page"}));
    page->removeSelf();  // a second destroy does nothing
    EXPECT_EQ(order.size(), 3u);
}

TEST(Display, HandlesSeeDestroyedObjectsAsGone) {
    Harness h;
    auto r = display::newRect(nullptr, 0, 0, 1, 1);
    display::Handle<display::Rect> handle(r);
    EXPECT_TRUE(handle.alive());
    // The shared pointer `r` still keeps the memory, so the handle must report the removal and not
    // merely the freeing of the object.
    r->removeSelf();
    EXPECT_FALSE(handle.alive());
}

// A new object's fields read as an empty record, also through a const reference that looks up
// a missing one; what is written is read back both ways and shows on no other object.
TEST(Display, FieldsReadAsAnEmptyRecordUntilWritten) {
    Harness h;
    auto r = display::newRect(nullptr, 0, 0, 10, 10);
    // The const reference selects the const form of data(), which has to give an empty record
    // while nothing has been written.
    const display::Object& seen = *r;
    EXPECT_TRUE(seen.data().is_object());
    EXPECT_TRUE(seen.data().empty());
    EXPECT_EQ(seen.data().value("name", std::string("none")), "none");
    // Asking for a missing name with a default does not add it.
    EXPECT_FALSE(r->data().contains("name"));
    r->data()["name"] = "gem";
    EXPECT_EQ(seen.data().value("name", std::string("none")), "gem");
    auto other = display::newRect(nullptr, 0, 0, 10, 10);
    EXPECT_TRUE(std::as_const(*other).data().empty());
}

TEST(Display, AnchorChangeKeepsTheObjectInPlace) {
    Harness h;
    auto r = display::newRect(nullptr, 10, 20, 100, 40);
    // The rectangle is given by its left top corner but positioned by its centre: 10 + 100 / 2 =
    // 60 across and 20 + 40 / 2 = 40 down.
    EXPECT_DOUBLE_EQ(r->x(), 60);
    EXPECT_DOUBLE_EQ(r->y(), 40);
    r->setAnchor(0, 0.5);
    // The anchor moves from the middle to the left edge, so x drops by half the width, from 60 to
    // 10, while the bounds stay where they were.
    EXPECT_DOUBLE_EQ(r->x(), 10);
    EXPECT_DOUBLE_EQ(r->y(), 40);
    auto b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 10);
    EXPECT_DOUBLE_EQ(b.yMax, 60);
}

TEST(Display, BoundsFollowScaleAndParents) {
    Harness h;
    auto g = display::newGroup();
    g->setPosition(100, 100);
    auto r = display::newRect(g.get(), 0, 0, 20, 10);
    r->setScale(2, 2);
    auto b = r->contentBounds();
    // Scaling works about the rectangle's centre at (10, 5): 20 by 10 becomes 40 by 20, spanning
    // -10 to 30 and -5 to 15 in the group. The group's position adds 100 to each.
    EXPECT_DOUBLE_EQ(b.xMin, 90);
    EXPECT_DOUBLE_EQ(b.xMax, 130);
    EXPECT_DOUBLE_EQ(b.yMin, 95);
    EXPECT_DOUBLE_EQ(b.yMax, 115);
    // A group's width includes the scale of its children.
    EXPECT_DOUBLE_EQ(g->width(), 40);
}

// A group's size is its children's in its own coordinates, whatever its parents do: a pop-in
// that starts at scale 0 or a turned panel measures its rows as they are.
TEST(Display, AGroupsSizeIsItsOwnUnderAScaledOrTurnedParent) {
    Harness h;
    auto outer = display::newGroup();
    outer->setPosition(50, 50);
    auto inner = display::newGroup(outer.get());
    display::newRect(inner.get(), 0, 0, 40, 20);
    // Turned about its own centre, the square still covers 0 to 10 across and 30 to 40 down, so
    // together the two children measure 40 by 40.
    display::newRect(inner.get(), 0, 30, 10, 10)->setRotation(90);
    const double width = inner->width(), height = inner->height();
    EXPECT_DOUBLE_EQ(width, 40);
    EXPECT_DOUBLE_EQ(height, 40);
    // The steps add up, none being undone before the next. A scale of 0 cannot be divided back
    // out, so the size has to come from the children and not from the bounds on the screen. The
    // group's own scale does not count either.
    for (auto turn : std::initializer_list<std::function<void()>>{
             [&] { outer->setScale(0, 0); }, [&] { outer->setRotation(30); },
             [&] { inner->setScale(0.5, 0); }}) {
        turn();
        EXPECT_DOUBLE_EQ(inner->width(), width);
        EXPECT_DOUBLE_EQ(inner->height(), height);
    }
    outer->setScale(1, 1);
    outer->setRotation(0);
    inner->setScale(1, 1);
    auto b = inner->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 50);
    EXPECT_DOUBLE_EQ(b.yMax, 90);
}

TEST(Display, GroupAnchorPlacesItsChildrenBounds) {
    Harness h;
    auto g = display::newGroup();
    display::newRect(g.get(), 10, 10, 30, 20);
    g->setAnchor(0, 0);
    // With its anchor at the left top, the group's position is the corner of its children's
    // bounds, not its coordinate origin.
    EXPECT_DOUBLE_EQ(g->x(), 10);
    g->setPosition(0, 0);
    auto b = g->contentBounds();
    // The child still sits at 10 inside the group, yet its bounds start at 0, because the position
    // now places that corner.
    EXPECT_DOUBLE_EQ(b.xMin, 0);
    EXPECT_DOUBLE_EQ(b.yMin, 0);
}

TEST(Display, InsertOrderToFrontAndToBack) {
    Harness h;
    auto g = display::newGroup();
    auto a = display::newRect(g.get(), 0, 0, 1, 1);
    auto b = display::newRect(g.get(), 0, 0, 1, 1);
    auto c = display::newRect(nullptr, 0, 0, 1, 1);
    // The rectangle leaves the stage for the group, giving the order c, a, b.
    g->insert(0, c);
    EXPECT_EQ(g->child(0), c);
    a->toFront();
    // The front is the last index and the back is index 0.
    EXPECT_EQ(g->child(2), a);
    a->toBack();
    EXPECT_EQ(g->child(0), a);
    EXPECT_EQ(c->parent(), g.get());
    EXPECT_EQ(g->numChildren(), 3u);
}

// Every way a child enters, leaves or moves in a group, checked after each step against a plain
// list of the expected order: the order drawn, indexOf, child(i) and where a child that left is.
TEST(Display, ChildrenKeepTheirOrderThroughInsertsRemovalsAndMoves) {
    Harness h;
    auto g = display::newGroup();
    auto other = display::newGroup();
    std::vector<display::ObjectPtr> expected, gone;
    // A fixed seed repeats the same steps on each run with the same library, so a failing step
    // number can be looked at again.
    std::mt19937 random(7);
    // `n` must be at least 1, because n - 1 would wrap around for 0.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int step = 0; step < 3000; ++step) {
        // An empty group can only be added to. Otherwise 0 and 1 add a child, 2 to 5 move one,
        // within the group or out of it, and 6 destroys one.
        const std::size_t op = expected.empty() ? 0 : pick(7);
        if (op <= 1) {
            // Sometimes a child that sits in another group, which must leave that one.
            display::ObjectPtr child = display::newRect(other.get(), 0, 0, 1, 1);
            // The index may be one past the end, which must act as an append: with 3 children it
            // runs from 0 to 4, and 4 is clamped to 3.
            const std::size_t at = op == 0 ? pick(expected.size() + 2) : expected.size();
            g->insert(at, child);
            expected.insert(
                expected.begin() + static_cast<std::ptrdiff_t>(std::min(at, expected.size())),
                child);
            EXPECT_EQ(other->indexOf(*child), std::nullopt);
        } else {
            const std::size_t i = pick(expected.size());
            auto child = expected[i];
            // Taken out before the new place is chosen, so in a move within the group the index
            // counts positions without the child: moving a to 1 in a, b, c gives b, a, c.
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
            if (op == 2) {
                child->toFront();
                expected.push_back(child);
            } else if (op == 3) {
                child->toBack();
                expected.insert(expected.begin(), child);
            } else if (op == 4) {
                other->insert(child);
                gone.push_back(child);
            } else if (op == 5) {
                const std::size_t at = pick(expected.size() + 2);
                g->insert(at, child);  // moves within the group
                expected.insert(
                    expected.begin() + static_cast<std::ptrdiff_t>(std::min(at, expected.size())),
                    child);
            } else {
                child->removeSelf();
                gone.push_back(child);
            }
        }
        // Checking only now and then lets many changes pile up between lookups; the last 49 steps
        // are checked one by one.
        if (step % 97 == 0 || step > 2950) {
            ASSERT_EQ(g->numChildren(), expected.size()) << step;
            auto shown = g->children();
            ASSERT_TRUE(std::equal(shown.begin(), shown.end(), expected.begin(), expected.end()))
                << step;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(g->indexOf(*expected[i]), i) << step;
                ASSERT_EQ(g->child(i), expected[i]) << step;
            }
            for (const auto& left : gone) {
                ASSERT_EQ(g->indexOf(*left), std::nullopt) << step;
                // A destroyed child has no parent, and one that moved away has the other group.
                ASSERT_NE(left->parent(), g.get()) << step;
            }
        }
    }
    EXPECT_EQ(g->child(expected.size()), nullptr);
}

// Destroying a group with holes and room left by moves reaches every child once.
TEST(Display, DestroyingAGroupAfterMovesDestroysEachChildOnce) {
    Harness h;
    auto g = display::newGroup();
    std::vector<std::shared_ptr<display::Rect>> rects;
    int destroyed = 0;
    for (int i = 0; i < 40; ++i) {
        rects.push_back(display::newRect(g.get(), 0, 0, 1, 1));
        rects.back()->onDestroy([&] { ++destroyed; });
    }
    // Sends 12 of the children to the back, numbers 5, 8 and so on up to 38.
    for (int i = 5; i < 40; i += 3) {
        rects[static_cast<std::size_t>(i)]->toBack();
    }
    // One child that kept its place and one that had been moved, since 20 is among those sent back
    // and 10 is not.
    rects[10]->removeSelf();
    rects[20]->removeSelf();
    g->removeSelf();
    // The two removed earlier are included, so visiting either again would push the count past 40.
    EXPECT_EQ(destroyed, 40);
    for (const auto& r : rects) {
        EXPECT_FALSE(r->alive());
        EXPECT_EQ(r->parent(), nullptr);
    }
}

TEST(Display, ImagesReportSizeVariantsAndFailures) {
    Harness h;
    engine::resources::setRoot(testsupport::assetsDir());
    engine::resources::setImageVariants({}, 1);
    auto close = display::newImage(nullptr, "images/core/menu_pages/menu_popup_close.png");
    EXPECT_FALSE(close->loadFailed());
    EXPECT_DOUBLE_EQ(close->height(), 42);
    // A missing picture still gives an object, whose loadFailed tells of the failure, so a caller
    // gets no null pointer to handle here.
    auto missing = display::newImage(nullptr, "images/none.png");
    EXPECT_TRUE(missing->loadFailed());
    // A path that climbs out of the resource root counts as no image.
    EXPECT_FALSE(display::imageExists("../outside.png"));
    auto sized = display::newImageRect(nullptr, "images/round_notification_bg.png", 17, 17);
    EXPECT_DOUBLE_EQ(sized->contentWidth(), 17);
    // Opaque white is the tint an image has before one is set.
    EXPECT_EQ(sized->tint(), (display::Color{255, 255, 255, 255}));
    sized->setTint({250, 100, 0, 255});
    EXPECT_EQ(sized->tint(), (display::Color{250, 100, 0, 255}));
}

TEST(Display, TextIsMeasuredAndChangesWithItsContent) {
    Harness h;
    auto t = display::newText(nullptr, "Hello", 100, 100, display::kSystemFont, 20);
    double w = t->width();
    // Loose lower bounds, because the exact size depends on the font.
    EXPECT_GT(w, 20);
    EXPECT_GT(t->height(), 15);
    t->setText("Hello, world");
    EXPECT_GT(t->width(), w);
    EXPECT_DOUBLE_EQ(t->x(), 100);  // the centre stays put
}

TEST(Display, AlphaMultipliesDownTheTree) {
    Harness h;
    auto g = display::newGroup();
    g->setAlpha(0.5);
    auto r = display::newRect(g.get(), 0, 0, 1, 1);
    r->setAlpha(0.5);
    // The object's own 0.5 times the group's 0.5.
    EXPECT_DOUBLE_EQ(r->effectiveAlpha(), 0.25);
    // The rectangle's own visibility is not touched; it is hidden because a group above it is.
    g->setVisible(false);
    EXPECT_FALSE(r->effectivelyVisible());
}

}  // namespace
