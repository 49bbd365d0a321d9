/*
 * Holds a table's columns, row count, selection and row views, and answers geometry questions from
 * them. The selection is a sorted set of rows below the row count; row views are told of changes
 * through `updateRowViews`. Columns and the header get a link back to the table, which needs the
 * table to be owned by a shared pointer.
 */
#include "Quenda/platform/TableView.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda::Platform {

void TableView::keyDown(const Event& event) {
    ++keyDowns_;
    const auto key = event.specialKey();
    if (!key || (*key != upArrow && *key != downArrow) || rows_ == 0)
        return;
    std::ptrdiff_t row = 0;
    // The set is sorted, so its ends are the lowest and highest selected rows. With rows 2 and 3
    // selected out of 5, down selects only 4 and up only 1; at either edge the row stays put.
    if (selected_.empty())
        row = *key == downArrow ? 0 : rows_ - 1;
    else if (*key == downArrow)
        row = std::min(*selected_.rbegin() + 1, rows_ - 1);
    else
        row = std::max(*selected_.begin() - 1, std::ptrdiff_t{0});
    selectRowIndexes({row}, false);
}

void TableView::keyUp(const Event&) {
    ++keyUps_;
}

void TableView::addTableColumn(const TableColumnRef& column) {
    if (!column || std::find(columns_.begin(), columns_.end(), column) != columns_.end())
        return;
    columns_.push_back(column);
    column->tableView_ = std::static_pointer_cast<TableView>(shared_from_this());
}

void TableView::removeTableColumn(const TableColumnRef& column) {
    if (std::erase(columns_, column) > 0)
        column->tableView_.reset();
}

Rect TableView::rectOfColumn(std::ptrdiff_t column) const {
    if (column < 0 || column >= numberOfColumns() || columns_[static_cast<std::size_t>(column)]->isHidden)
        return {};
    double x = 0;
    // Hidden columns take no room: with widths 100, 50 (hidden) and 80, the third column starts at
    // 100.
    for (std::ptrdiff_t i = 0; i < column; ++i) {
        if (!columns_[static_cast<std::size_t>(i)]->isHidden)
            x += columns_[static_cast<std::size_t>(i)]->width;
    }
    return {{x, 0}, {columns_[static_cast<std::size_t>(column)]->width, bounds().height()}};
}

void TableView::setNumberOfRows(std::ptrdiff_t rows) {
    rows_ = std::max(rows, std::ptrdiff_t{0});
    std::erase_if(selected_, [&](std::ptrdiff_t row) { return row >= rows_; });
    for (auto it = rowViews_.begin(); it != rowViews_.end();) {
        if (it->first < rows_) {
            ++it;
            continue;
        }
        // This copy keeps the view alive once its map entry is gone, so it can still be taken out
        // of its superview.
        const auto view = it->second;
        it = rowViews_.erase(it);
        view->removeFromSuperview();
    }
}

Rect TableView::rectOfRow(std::ptrdiff_t row) const {
    if (row < 0 || row >= rows_)
        return {};
    return {{0, static_cast<double>(row) * rowHeight}, {bounds().width(), rowHeight}};
}

std::ptrdiff_t TableView::rowAt(Point point) const {
    if (!(rowHeight > 0) || point.y < 0)
        return -1;
    const double index = std::floor(point.y / rowHeight);
    // Compared as a double before the cast, because a huge value might not fit the integer; the
    // negated form also turns NaN into -1. With rows 17 high, y = 40 gives row 2.
    if (!(index < static_cast<double>(rows_)))
        return -1;
    return static_cast<std::ptrdiff_t>(index);
}

void TableView::setRowView(std::ptrdiff_t row, const std::shared_ptr<TableRowView>& view) {
    if (!view || row < 0 || row >= rows_)
        return;
    if (const auto old = rowView(row); old && old != view)
        old->removeFromSuperview();
    // Drops the view's earlier entry, so a view moved from row 1 to row 3 isn't listed under both.
    std::erase_if(rowViews_, [&](const auto& entry) { return entry.second == view; });
    rowViews_[row] = view;
    view->setFrame(rectOfRow(row));
    view->setSelected(selected_.contains(row));
    addSubview(view);
}

std::shared_ptr<TableRowView> TableView::rowView(std::ptrdiff_t row) const {
    const auto found = rowViews_.find(row);
    return found == rowViews_.end() ? nullptr : found->second;
}

std::ptrdiff_t TableView::rowForView(const View* view) const {
    // Climbs from the view through its superviews, so a label deep inside a row finds that row. A
    // null view, or one outside the rows, gives -1.
    for (ViewRef v = view ? std::const_pointer_cast<View>(std::static_pointer_cast<const View>(view->shared_from_this()))
                          : nullptr;
         v; v = v->superview()) {
        for (const auto& [row, rowView] : rowViews_) {
            if (rowView == v && v->superview().get() == this)
                return row;
        }
    }
    return -1;
}

void TableView::selectRowIndexes(const std::set<std::ptrdiff_t>& rows, bool extend) {
    if (!extend)
        selected_.clear();
    for (const std::ptrdiff_t row : rows) {
        if (row >= 0 && row < rows_)
            selected_.insert(row);
    }
    updateRowViews();
}

void TableView::updateRowViews() {
    // A copy: a row view may change the table when told.
    const auto views = rowViews_;
    for (const auto& [row, view] : views) {
        const bool selected = selected_.contains(row);
        // Views whose flag already matches are left alone, so `setSelected` runs only on a real
        // change.
        if (view->isSelected() != selected)
            view->setSelected(selected);
    }
}

void TableView::setHeaderView(const std::shared_ptr<TableHeaderView>& header) {
    headerView_ = header;
    if (header)
        header->setTableView(std::static_pointer_cast<TableView>(shared_from_this()));
}

} // namespace Quenda::Platform
