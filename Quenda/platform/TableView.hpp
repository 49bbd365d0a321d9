#pragma once

// A table view: a flipped control of rows (`rowHeight` high from the top,
// as many as `numberOfRows` says) and columns (laid side by side, hidden
// ones taking no room), the selected rows, the row views placed on rows,
// and an optional header view. It takes key presses and releases; the
// platform's handling of them is counted, and a press of the up or down
// arrow moves the selection by one row.
//
//   auto table = View::make<TableView>(Rect{{0, 0}, {200, 100}});
//   table->addTableColumn(std::make_shared<TableColumn>("name"));
//   table->setNumberOfRows(3);
//   table->setRowView(1, View::make<TableRowView>());
//   table->selectRowIndexes({1}, false);   // the row view shows as selected

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/TableColumn.hpp"
#include "Quenda/platform/TableHeaderView.hpp"
#include "Quenda/platform/TableRowView.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Quenda::Platform {

class TableView : public Control {
public:
    using Control::Control;

    // The raw special keys of the arrows.
    static constexpr char16_t upArrow = 0xF700;
    static constexpr char16_t downArrow = 0xF701;

    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
    [[nodiscard]] bool isFlipped() const override { return true; }
    void keyDown(const Event& event) override;
    void keyUp(const Event& event) override;
    // How many presses and releases the platform's handling took.
    [[nodiscard]] int handledKeyDowns() const noexcept { return keyDowns_; }
    [[nodiscard]] int handledKeyUps() const noexcept { return keyUps_; }

    double rowHeight = 17;
    ColorRef backgroundColor;

    [[nodiscard]] const std::vector<TableColumnRef>& tableColumns() const noexcept { return columns_; }
    // Adds the column at the end; it belongs to this table from then on.
    void addTableColumn(const TableColumnRef& column);
    void removeTableColumn(const TableColumnRef& column);
    [[nodiscard]] std::ptrdiff_t numberOfColumns() const noexcept { return static_cast<std::ptrdiff_t>(columns_.size()); }
    // The column's span, the table's full height; empty for a hidden
    // column or one outside.
    [[nodiscard]] Rect rectOfColumn(std::ptrdiff_t column) const;

    [[nodiscard]] std::ptrdiff_t numberOfRows() const noexcept { return rows_; }
    // The rows beyond the count leave the selection and lose their views.
    void setNumberOfRows(std::ptrdiff_t rows);
    [[nodiscard]] Rect rectOfRow(std::ptrdiff_t row) const;
    // The row whose band holds the point of the view; -1 outside the rows.
    [[nodiscard]] std::ptrdiff_t rowAt(Point point) const;

    // Places the view on the row (as a subview, over the row's band), its
    // selected flag that of the row; a row outside the rows does nothing.
    void setRowView(std::ptrdiff_t row, const std::shared_ptr<TableRowView>& view);
    [[nodiscard]] std::shared_ptr<TableRowView> rowView(std::ptrdiff_t row) const;
    // The row of the row view that is the view or holds it; -1 for a view
    // on no row of this table.
    [[nodiscard]] std::ptrdiff_t rowForView(const View* view) const;

    [[nodiscard]] const std::set<std::ptrdiff_t>& selectedRowIndexes() const noexcept { return selected_; }
    // Selects the rows (those outside are left out), replacing the
    // selection unless extending it; the row views whose flag changes are
    // told.
    void selectRowIndexes(const std::set<std::ptrdiff_t>& rows, bool extend);
    void deselectAll() { selectRowIndexes({}, false); }
    [[nodiscard]] std::ptrdiff_t selectedRow() const { return selected_.empty() ? -1 : *selected_.begin(); }

    [[nodiscard]] std::shared_ptr<TableHeaderView> headerView() const { return headerView_; }
    // The header shows this table's columns.
    void setHeaderView(const std::shared_ptr<TableHeaderView>& header);

private:
    void updateRowViews();

    int keyDowns_ = 0;
    int keyUps_ = 0;
    std::vector<TableColumnRef> columns_;
    std::ptrdiff_t rows_ = 0;
    std::map<std::ptrdiff_t, std::shared_ptr<TableRowView>> rowViews_;
    std::set<std::ptrdiff_t> selected_;
    std::shared_ptr<TableHeaderView> headerView_;
};

} // namespace Quenda::Platform
