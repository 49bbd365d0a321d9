#pragma once

// The header of a table view: a flipped strip that draws the header cell of
// each shown column over that column's width.
//
//   auto header = View::make<TableHeaderView>(Rect{{0, 0}, {300, 17}});
//   table->setHeaderView(header);          // the header's table is the table
//   Rect r = header->headerRect(1);         // the second column's strip

#include "Quenda/platform/View.hpp"

#include <cstddef>
#include <memory>

namespace Quenda::Platform {

class TableView;

class TableHeaderView : public View {
public:
    using View::View;

    [[nodiscard]] bool isFlipped() const override { return true; }
    [[nodiscard]] virtual std::shared_ptr<TableView> tableView() const { return tableView_.lock(); }
    // Stores the table; never kept alive.
    virtual void setTableView(const std::shared_ptr<TableView>& table) { tableView_ = table; }

    // The column's strip: its span in the table, the header's full height;
    // empty for a hidden column, one outside or without a table.
    [[nodiscard]] Rect headerRect(std::ptrdiff_t column) const;
    // The header cells of the shown columns, each in its strip.
    void draw(const Rect& dirtyRect) override;

private:
    std::weak_ptr<TableView> tableView_;
};

} // namespace Quenda::Platform
