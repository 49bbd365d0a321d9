#pragma once

// A column of a table view: its identifier, width, hidden flag and header
// cell, and the table it belongs to.
//
//   auto column = std::make_shared<TableColumn>("name");
//   column->headerCell()->stringValue = "Name";
//   table->addTableColumn(column);

#include "Quenda/platform/Object.hpp"
#include "Quenda/platform/TableHeaderCell.hpp"

#include <memory>
#include <string>

namespace Quenda::Platform {

class TableView;

class TableColumn : public Object {
public:
    explicit TableColumn(std::string identifier = {}) : identifier(std::move(identifier)) {}

    std::string identifier;
    double width = 100;
    bool isHidden = false;

    // The header cell: a plain one with an empty title unless replaced.
    [[nodiscard]] virtual std::shared_ptr<TableHeaderCell> headerCell() const { return headerCell_; }
    // Replaces the header cell (none keeps the old one).
    virtual void setHeaderCell(std::shared_ptr<TableHeaderCell> cell) {
        if (cell)
            headerCell_ = std::move(cell);
    }

    [[nodiscard]] std::shared_ptr<TableView> tableView() const { return tableView_.lock(); }

private:
    friend class TableView;
    std::shared_ptr<TableHeaderCell> headerCell_ = std::make_shared<TableHeaderCell>();
    std::weak_ptr<TableView> tableView_;
};

using TableColumnRef = std::shared_ptr<TableColumn>;

} // namespace Quenda::Platform
