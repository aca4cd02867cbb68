#include "kit/table-list.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"
#include "kit/table-list.hpp"
#include "kit/tableView.hpp"
#include "main.hpp"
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

}  // namespace
