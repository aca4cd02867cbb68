/*
 * Turns records of display objects into a scrolling list wrapped in a group. tableList measures
 * the cells of every row before it builds one, then hands tableListOf a row builder that carries
 * the column widths. tableListOf fills the list view's options, creates the list and lets an armed
 * scroll restore act on the finished group.
 */
#include "kit/table-list.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "kit/lib-game-utils.hpp"

namespace {

namespace display = engine::display;

struct Column {
    std::string key;
    double width = 0;
};

// Every column as wide as its widest cell, in the order the first row gives them.
std::vector<Column> columnsOf(const std::vector<tableView::RowRecord>& rows) {
    std::vector<Column> columns;
    for (const auto& row : rows) {
        for (const auto& [key, cell] : row) {
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&key = key](const Column& c) { return c.key == key; });
            // A key first met in a later row becomes a new column at the end.
            if (it == columns.end()) {
                it = columns.insert(columns.end(), Column{key, 0});
            }
            it->width = std::max(it->width, cell->contentWidth());
        }
    }
    return columns;
}

display::ObjectPtr buildTableRow(const tableView::RowRecord& record,
                                 const std::vector<Column>& columns, double padding) {
    auto group = display::newGroup();
    for (const auto& [key, cell] : record) {
        // The left edge sums the floored width plus padding of each column before this one: widths
        // 50.6 and 30 with padding 6 put the third column at 56 + 36 = 92.
        double left = 0;
        for (const auto& column : columns) {
            if (column.key == key) {
                break;
            }
            left += std::floor(column.width) + padding;
        }
        cell->setAnchor(0, 0);
        // Half the height above zero centres each cell on the row's line.
        cell->setPosition(left, -cell->contentHeight() / 2);
        group->insert(cell);
    }
    double half = std::floor(padding / 2);
    display::newRect(group.get(), 0, -half, group->width(), half)->setFillColor({0, 0, 0, 0});
    group->setAnchor(0, 0);
    group->setPosition(0, 0);
    // Measured before the last clear rectangle goes in: cells 20 tall with padding 6 give a
    // rectangle from -13 to 13. newList stacks rows by their height, so this is what spaces them.
    double width = group->width(), height = group->height() + padding;
    display::newRect(group.get(), 0, -height / 2, width, height)->setFillColor({0, 0, 0, 0});
    return group;
}

}  // namespace

std::shared_ptr<display::Group> tableList(std::vector<tableView::RowRecord> rows,
                                          const TableListOptions& options) {
    // The widths must be taken before the rows are moved away in the call below.
    auto columns = columnsOf(rows);
    return tableListOf(
        std::move(rows),
        [columns, padding = options.padding](const tableView::RowRecord& record) {
            return buildTableRow(record, columns, padding);
        },
        options);
}

std::shared_ptr<display::Group> tableListOf(
    std::vector<tableView::RowRecord> rows,
    std::function<display::ObjectPtr(const tableView::RowRecord&)> buildRow,
    const TableListOptions& options) {
    tableView::ListViewOptions list;
    list.data = std::move(rows);
    list.callback = std::move(buildRow);
    list.onRelease = options.onRelease
                         ? options.onRelease
                         : display::Listener([](const display::TouchEvent&) { return false; });
    list.top = options.top.value_or(list.top);
    list.bottom = options.bottom.value_or(list.bottom);
    list.horizontal_scroll = options.horizontal_scroll;
    auto group = display::newGroup();
    // The list goes in before the scroll check, which is given only the group.
    group->insert(tableView::newList(std::move(list)));
    GameUtils::CheckDoScroll(group);
    return group;
}
