#include "kit/table-list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "engine/testing/harness.hpp"
#include "kit/table-list.hpp"
#include "kit/tableView.hpp"
#include "main.hpp"
#include "runtime/overlay.hpp"
#include "runtime/registry.hpp"

namespace {

namespace display = engine::display;

std::shared_ptr<display::Rect> cell(double width, double height) {
    return display::newRect(nullptr, 500, 500, width, height);
}

double middle(const display::Object& o) {
    auto b = o.contentBounds();
    return (b.yMin + b.yMax) / 2;
}

TEST(TableList, LaysCellsOutInColumnsAndStacksRowsByHeight) {
    engine::testing::Harness h;
    resetGameGlobals();
    auto a1 = cell(50, 20), b1 = cell(30, 10), a2 = cell(80.6, 30), b2 = cell(40, 40);
    TableListOptions options;
    options.top = 0;
    auto group = tableList({{{"a", a1}, {"b", b1}}, {{"a", a2}, {"b", b2}}}, options);

    auto list = std::dynamic_pointer_cast<tableView::List>(group->child(0));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->numChildren(), 2u);
    auto first = std::static_pointer_cast<tableView::Row>(list->child(1));
    auto second = std::static_pointer_cast<tableView::Row>(list->child(0));
    EXPECT_EQ(first->id, 1) << "the earlier row lies on top";
    EXPECT_EQ(second->id, 2);

    // Column "a" is 80 wide (rounded down) and the padding 6, so column "b" starts at 86.
    EXPECT_EQ(b1->contentBounds().xMin - a1->contentBounds().xMin, 86);
    EXPECT_EQ(b2->contentBounds().xMin - a2->contentBounds().xMin, 86);
    // Tallest cell plus the padding; the cells share the row's middle line.
    EXPECT_DOUBLE_EQ(first->height(), 26);
    EXPECT_DOUBLE_EQ(second->height(), 46);
    EXPECT_DOUBLE_EQ(second->y() - first->y(), 26);
    EXPECT_DOUBLE_EQ(middle(*a1), middle(*b1));
    EXPECT_DOUBLE_EQ(middle(*a2), middle(*b2));
    EXPECT_DOUBLE_EQ(middle(*first), middle(*a1));
}

using display::Phase;

long liveGroups() {
    return display::census().byKind[static_cast<std::size_t>(display::Kind::Group)];
}

// A list of three rows, each a cell with a tap that scrolls the list; the row tap keeps the
// list's group, as a screen's handler does.
std::shared_ptr<display::Group> capturingList() {
    std::vector<tableView::RowRecord> rows;
    for (int i = 0; i < 3; ++i) {
        auto content = display::newGroup();
        display::newRect(content.get(), 0, 0, 300, 400);
        rows.push_back({{"content", content}});
    }
    TableListOptions options;
    options.top = 0;
    auto group = tableList(std::move(rows), options);
    auto list = std::static_pointer_cast<tableView::List>(group->child(0));
    options.onRelease = [group](const display::TouchEvent&) { return group->alive(); };
    for (const auto& row : list->children()) {
        std::static_pointer_cast<tableView::Row>(row)->onRelease = options.onRelease;
        row->addEventListener("tap", [list](const display::TouchEvent&) {
            list->scrollTo(0);
            return false;
        });
    }
    return group;
}

// What a player leaves running when the page goes: nothing, a drag let go (coasting), a finger
// still down, a list springing back, a scroll tween, a restored scroll.
const struct {
    const char* name;
    std::function<void(engine::testing::Harness&, tableView::List&)> act;
} kLeftRunning[] = {
    {"at rest", [](auto&, auto&) {}},
    {"coasting",
     [](auto& h, auto&) {
         h.touch(Phase::Began, 100, 400);
         h.advance(17);
         h.touch(Phase::Moved, 100, 300);
         h.advance(17);
         h.touch(Phase::Ended, 100, 250);
         h.advance(17);
     }},
    {"finger down",
     [](auto& h, auto&) {
         h.touch(Phase::Began, 100, 400);
         h.advance(17);
         h.touch(Phase::Moved, 100, 380);
     }},
    {"springing back",
     [](auto& h, auto&) {
         h.touch(Phase::Began, 100, 100);
         h.touch(Phase::Moved, 100, 300);
         h.touch(Phase::Ended, 100, 300);
         h.advance(50);
     }},
    {"scroll tween", [](auto&, auto& list) { list.scrollTo(-200, 400); }},
    {"tapped", [](auto& h, auto&) { h.tapAt(100, 200); }},
};

TEST(TableList, RemovedListLeavesNoGroupAliveWhateverItWasDoing) {
    engine::testing::Harness h;
    resetGameGlobals();
    for (const auto& c : kLeftRunning) {
        auto group = capturingList();
        auto list = std::static_pointer_cast<tableView::List>(group->child(0));
        std::vector<std::weak_ptr<display::Object>> parts = {group, list};
        for (const auto& row : list->children()) {
            parts.push_back(row);
            parts.push_back(std::static_pointer_cast<display::Group>(row)->child(0));
        }
        c.act(h, *list);
        list.reset();
        group->removeSelf();
        group.reset();
        h.advance(1000);
        for (const auto& part : parts) {
            EXPECT_TRUE(part.expired()) << c.name;
        }
    }
}

TEST(TableList, BuildingAndRemovingListsKeepsTheGroupCountFlat) {
    engine::testing::Harness h;
    resetGameGlobals();
    const long before = liveGroups();
    for (int i = 0; i < 1000; ++i) {
        globalRegistry.last_table_position = -50;
        GameUtils::LockTableScroll();
        auto group = capturingList();
        auto list = std::static_pointer_cast<tableView::List>(group->child(0));
        kLeftRunning[i % std::size(kLeftRunning)].act(h, *list);
        group->removeSelf();
    }
    h.advance(1000);
    EXPECT_EQ(liveGroups(), before);
}

// A page's content holding a lazy column of 1,000 rows 40 high, in a list as the framed pages
// put it; each row's tap records the row's index.
struct LazyPage {
    std::shared_ptr<display::Group> group;
    std::shared_ptr<tableView::List> list;
    std::shared_ptr<display::Group> rows;
    std::vector<std::size_t> made, tapped;
};

std::unique_ptr<LazyPage> lazyPage() {
    auto page = std::make_unique<LazyPage>();
    auto content = display::newGroup();
    display::newRect(content.get(), 0, 0, 300, 40 * 1000 + 100);  // the panel behind the rows
    page->rows = tableView::lazyRows(1000, 40, [p = page.get()](std::size_t i) {
        p->made.push_back(i);
        auto row = display::newGroup();
        display::newRect(row.get(), 0, 0, 300, 38)
            ->addEventListener("tap", [p, i](const display::TouchEvent&) {
                p->tapped.push_back(i);
                return true;
            });
        return row;
    });
    page->rows->setPosition(0, 50);
    content->insert(page->rows);
    page->group = tableList({{{"content", content}}}, {.padding = 0, .top = 0});
    page->list = std::static_pointer_cast<tableView::List>(page->group->child(0));
    return page;
}

TEST(TableList, LazyRowsAreMadeWhereTheListComesNearThemAndAnswerTaps) {
    engine::testing::Harness h;
    resetGameGlobals();
    auto page = lazyPage();
    const std::size_t first = page->made.size();
    EXPECT_GT(first * 40, 480u) << "the first screen is made at once";
    EXPECT_LT(first, 100u) << "but not the whole list";

    // Moved at once, by a tween and by five drags of 440 units: the rows then in view are
    // there to tap.
    page->list->scrollTo(-20000, 0);
    h.tapAt(100, 201);
    page->list->scrollTo(-30000, 400);
    h.advance(500);
    h.tapAt(100, 201);
    for (int drag = 0; drag < 5; ++drag) {
        h.touch(Phase::Began, 100, 460);
        h.advance(17);
        h.touch(Phase::Moved, 100, 20);
        h.touch(Phase::Ended, 100, 20);
    }
    EXPECT_EQ(page->list->y(), -32200);
    h.tapAt(100, 201);
    EXPECT_EQ(page->tapped, (std::vector<std::size_t>{503, 753, 808}));

    // Back up to rows between those made: made once each, none that a jump passed over, and
    // drawn in the rows' order.
    page->list->scrollTo(-10000, 0);
    EXPECT_EQ(std::count(page->made.begin(), page->made.end(), 251), 1);
    EXPECT_EQ(std::set<std::size_t>(page->made.begin(), page->made.end()).size(),
              page->made.size());
    EXPECT_EQ(std::count(page->made.begin(), page->made.end(), 150), 0);
    for (std::size_t i = 1; i < page->rows->numChildren(); ++i) {
        ASSERT_LT(page->rows->child(i - 1)->y(), page->rows->child(i)->y());
    }
    EXPECT_EQ(page->rows->numChildren(), page->made.size());
}

TEST(TableList, RemovedLazyRowsAreNeverMadeAgain) {
    engine::testing::Harness h;
    resetGameGlobals();
    auto gone = lazyPage();
    const std::size_t made = gone->made.size();
    gone->group->removeSelf();
    auto other = lazyPage();
    other->list->scrollTo(-20000, 0);
    EXPECT_EQ(gone->made.size(), made);
    EXPECT_EQ(std::count(other->made.begin(), other->made.end(), 503), 1);
}

}  // namespace
