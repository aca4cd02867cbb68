#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.hpp"
#include "kit/tableView.hpp"

// Scrolling lists of rows in a group of their own, as the screens lay them out.

struct TableListOptions {
    double padding = 6;
    bool horizontal_scroll = false;
    // The row tap; none does nothing.
    engine::display::Listener onRelease;
    // Absent: the list view's own defaults.
    std::optional<double> top, bottom;
};

// A group whose first child is a scrolling list of the rows: each row's cells side by side in
// columns as wide as their widest cell, centred on one line, as tall as the tallest cell plus the
// padding. An armed scroll restore moves the list back at once (GameUtils::CheckDoScroll).
std::shared_ptr<engine::display::Group> tableList(std::vector<tableView::RowRecord> rows,
                                                  const TableListOptions& options = {});
// The same group with rows built by buildRow; the options' padding is buildRow's to use.
std::shared_ptr<engine::display::Group> tableListOf(
    std::vector<tableView::RowRecord> rows,
    std::function<engine::display::ObjectPtr(const tableView::RowRecord&)> buildRow,
    const TableListOptions& options = {});
