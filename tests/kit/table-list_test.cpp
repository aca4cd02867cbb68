#include "kit/table-list.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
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

}  // namespace
