/*
 * Passes the column's image through to the header cell on both reading and replacing it, so an
 * image set directly on the cell lasts only until the next such call.
 */
#include "Quenda/StyledTableColumn.hpp"

#include "Quenda/platform/MainThread.hpp"

namespace Quenda {

using namespace Platform;

StyledTableColumn::StyledTableColumn(std::string identifier) : TableColumn(std::move(identifier)) {
    requireMainThread("StyledTableColumn.init");
}

std::shared_ptr<TableHeaderCell> StyledTableColumn::headerCell() const {
    auto cell = TableColumn::headerCell();
    // The platform may hold no cell; null is returned as is.
    if (cell)
        cell->image = image();
    return cell;
}

void StyledTableColumn::setHeaderCell(std::shared_ptr<TableHeaderCell> cell) {
    if (cell)
        cell->image = image();
    TableColumn::setHeaderCell(std::move(cell));
}

} // namespace Quenda
