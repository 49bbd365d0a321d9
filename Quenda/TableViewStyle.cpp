/*
 * Fills a table style from the shared style constants when it is built and picks a row's
 * background by whether its state is selected.
 */
#include "Quenda/TableViewStyle.hpp"

#include "Quenda/Styles.hpp"

namespace Quenda {

TableViewStyle::TableViewStyle() {
    setRowBackgroundColor(Styles::TableView::rowBackgroundColor());
    setSelectedRowBackgroundColor(Styles::TableView::selectedRowBackgroundColor());
    setHeaderBackgroundColor(Styles::TableHeader::backgroundColor());
    // Reads back the row colour set above, so this line must come after that setter.
    setBackgroundColor(rowBackgroundColor());
    setTextColor(Styles::TableRow::textColor());
    setSelectedTextColor(Styles::TableRow::selectedTextColor());
}

ColorRef TableViewStyle::rowBackgroundColorFor(StyledControlState state) const {
    return state.contains(StyledControlState::selected) ? selectedRowBackgroundColor() : rowBackgroundColor();
}

} // namespace Quenda
