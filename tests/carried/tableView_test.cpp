// The older vertical list view on the virtual clock: taps against drags, the pressed look, the
// spring back into range and its remembered position, category order and headers, glides, and
// the frame work that ends with its list.
#include "carried/tableView.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace tv = carried::tableView;
using engine::display::Phase;

// Runs each test on a fresh list view. tv::reset() clears the view's shared state before and
// after, so a remembered position or scroll offset does not reach the next test.
class OlderListView : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    OlderListView() { tv::reset(); }
    ~OlderListView() override {
        // A test that removes its list itself also sets the pointer to null, which keeps this from
        // removing it a second time.
        if (list) {
            list->removeSelf();
        }
        tv::reset();
    }

    // Rows 40 high across the screen; a tap records the row's record.
    std::shared_ptr<tv::List> build(int rows, tv::ListOptions options = {}) {
        // Rows are made up only when the caller brings no data, so the category tests can pass 0
        // rows and their own records.
        if (options.data.empty()) {
            for (int k = 0; k < rows; ++k) {
                options.data.push_back({{"name", "row" + std::to_string(k)}});
            }
        }
        options.callback = [](const json&) {
            auto group = display::newGroup();
            display::newRect(group.get(), 0, 0, 320, 40)->setFillColor({40, 40, 40});
            return group;
        };
        // The callback and onRelease are set here whatever the caller passed, so tapped counts the
        // taps of every list this fixture builds.
        options.onRelease = [this](const display::TouchEvent&) {
            ++tapped;
            return true;
        };
        list = tv::newList(std::move(options));
        return list;
    }

    // Moves in equal parts with 16 ms before each move, then releases at toY. With fromY 100, toY
    // 10 and four steps, the moves land on 77.5, 55, 32.5 and 10.
    void drag(double fromY, double toY, int steps = 4) {
        harness().touch(Phase::Began, 100, fromY);
        for (int k = 1; k <= steps; ++k) {
            harness().advance(16);
            harness().touch(Phase::Moved, 100, fromY + (toY - fromY) * k / steps);
        }
        harness().touch(Phase::Ended, 100, toY);
    }

    std::shared_ptr<tv::List> list;
    int tapped = 0;
};

TEST_F(OlderListView, AReleaseUnderTenUnitsFromThePressIsATap) {
    build(3);
    // From 50 to 59 is nine units and still a tap. The drag from 50 to 60 below is exactly ten and
    // no longer one, so the limit itself belongs to scrolling.
    drag(50, 59, 1);
    EXPECT_EQ(tapped, 1);
    harness().advance(1000);
    drag(50, 60, 1);
    EXPECT_EQ(tapped, 1) << "ten units only scroll";
}

TEST_F(OlderListView, APressShowsThePressedLookAfter100MsAndAMoveTakesItBack) {
    tv::ListOptions options;
    options.defaultImage = "images/menu_pages/listbox_empty.png";
    options.over = "images/menu_pages/listbox_empty.png";
    build(2, std::move(options));
    // The row is looked up as the list's last child; the cast gives null for a child of another
    // type, which the assertion catches before the images are read.
    auto row = std::dynamic_pointer_cast<tv::Row>(list->child(list->numChildren() - 1));
    ASSERT_NE(row, nullptr);
    auto normal = row->defaultImage.lock(), pressed = row->over.lock();
    harness().touch(Phase::Began, 100, 30);
    // 90 ms is still short of the delay, and the 30 ms that follow bring the press to 120 ms, past
    // it.
    harness().advance(90);
    EXPECT_FALSE(pressed->isVisible());
    harness().advance(30);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Two units are far below the ten that make a drag, yet any such move already takes the
    // pressed look back.
    harness().touch(Phase::Moved, 100, 32);
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_TRUE(normal->isVisible());
    harness().touch(Phase::Ended, 100, 32);
}

TEST_F(OlderListView, AReleasedListSpringsIntoRangeAndTheSpotIsRemembered) {
    struct Case {
        const char* name;
        int rows;
        double from, to;
        std::optional<double> offset;
        double rest;
    };
    // 480 high: 20 rows (800 units) rest at 480 - 800 - 48 at their end.
    const Case cases[] = {
        {"a list that fits, dragged up", 3, 100, 10, std::nullopt, 20},
        {"a long list, pulled down past its top", 20, 100, 300, std::nullopt, 20},
        {"a long list, flung past its end", 20, 460, 10, std::nullopt, -368},
        {"a long list with a scroll offset", 20, 460, 10, 30, -398},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the list is built, and for each case, so that the 30 of one case cannot
        // remain for another.
        tv::tableScrollOffset() = c.offset;
        build(c.rows);
        // The cases that rest at their end start at -300, which is 68 units short of -368 and 98
        // short of -398, so an upward drag of 450 units has ample room to pass the end.
        if (c.rest < 0) {
            list->setY(-300);
        }
        drag(c.from, c.to);
        harness().advance(1500);
        EXPECT_EQ(list->y(), c.rest);
        EXPECT_EQ(globalRegistry.last_table_position, c.rest);
        // Each list goes before the next is built, since build() only replaces the pointer and
        // does not remove the old list.
        list->removeSelf();
        list = nullptr;
    }
}

TEST_F(OlderListView, CategoriesFollowTheWantedOrderThenFirstAppearance) {
    tv::ListOptions options;
    options.cat = "kind";
    // "gone" has no record and drops out, while "junk" is not in the wanted order and goes to the
    // end. The list writes the result back through the pointer, so the caller's vector itself
    // changes.
    std::vector<std::string> order = {"tools", "gone", "gems"};
    options.order = &order;
    for (const char* kind : {"gems", "junk", "tools", "gems"}) {
        options.data.push_back({{"name", kind}, {"kind", kind}});
    }
    build(0, std::move(options));
    EXPECT_EQ(order, (std::vector<std::string>{"tools", "gems", "junk"}));
    ASSERT_EQ(list->c.size(), 3u);
    std::vector<std::pair<std::string, double>> rows;
    for (const auto& child : list->children()) {
        if (auto row = std::dynamic_pointer_cast<tv::Row>(child)) {
            rows.push_back({row->data["name"], row->y()});
        }
    }
    // The order of the children need not be the order on screen, so the rows are sorted by y to
    // read them from top to bottom.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::vector<std::string> names;
    for (const auto& [name, y] : rows) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"tools", "gems", "gems", "junk"}));
    // The second header starts below the first category, which holds a single "tools" row: 24 + 40
    // = 64.
    EXPECT_EQ(num(list->c[1].lock()->data()["yInit"]), 64) << "header 24, row 40";

    tv::ListOptions plain;
    build(3, std::move(plain));
    EXPECT_TRUE(list->c.empty());
}

TEST_F(OlderListView, AHeaderSticksToTheTopWhileItsRowsPassBeneath) {
    tv::ListOptions options;
    options.cat = "kind";
    for (int k = 0; k < 20; ++k) {
        // Eight rows fall under "a" and twelve under "b", so the second header starts at 24 + 8 *
        // 40 = 344 within the list.
        options.data.push_back({{"name", "r" + std::to_string(k)}, {"kind", k < 8 ? "a" : "b"}});
    }
    build(0, std::move(options));
    auto first = list->c[0].lock(), second = list->c[1].lock();
    harness().touch(Phase::Began, 100, 400);
    harness().advance(16);
    harness().touch(Phase::Moved, 100, 300);
    harness().advance(16);
    // Header positions are in the list's own coordinates. The list has moved up by 100 units, so
    // the header must sit at 100 to stay where it was on screen.
    EXPECT_EQ(first->y(), 100) << "kept at the list's top on screen";
    EXPECT_EQ(second->y(), num(second->data()["yInit"]));
    harness().touch(Phase::Moved, 100, 0);
    harness().advance(16);
    // After 400 units of drag the list's top lies at 400 in its own coordinates, past the second
    // header's start at 344. That header therefore sticks at 400, and the first sits one header
    // height above it, at 376.
    EXPECT_EQ(second->y(), list->top - list->y()) << "the next header at the top now";
    EXPECT_EQ(first->y(), second->y() - second->contentHeight()) << "and the first pushed up";
    harness().touch(Phase::Ended, 100, 0);
}

TEST_F(OlderListView, AGlideWithoutArgumentsGoesToZeroIn400Ms) {
    build(20);
    list->setY(-200);
    list->scrollTo();
    // Halfway through the 400 ms the list is still on its way; the next 250 ms make 450 in all, so
    // the glide has ended.
    harness().advance(200);
    EXPECT_LT(list->y(), 0);
    harness().advance(250);
    EXPECT_EQ(list->y(), 0);
}

TEST_F(OlderListView, TheFrameWorkEndsWithItsList) {
    // Counted before the list exists, so the last comparison covers the listeners of both the list
    // and the drag.
    const auto before = engine::events::listenerCount("enterFrame");
    build(20);
    harness().touch(Phase::Began, 100, 400);
    harness().advance(16);
    harness().touch(Phase::Moved, 100, 200);
    EXPECT_GT(engine::events::listenerCount("enterFrame"), before);
    // The finger is still down when the list goes, so the removal has to end a drag in progress
    // and not only an idle list.
    list->removeSelf();
    list = nullptr;
    EXPECT_EQ(engine::events::listenerCount("enterFrame"), before);
    // Running the clock on gives any frame work left behind the chance to touch the removed list.
    harness().advance(100);
}

}  // namespace
