/*
 * Draws the header cells by asking the table for each column's horizontal span, so headers and
 * columns line up without widths being stored here.
 */
#include "Quenda/platform/TableHeaderView.hpp"

#include "Quenda/platform/TableView.hpp"

namespace Quenda::Platform {

Rect TableHeaderView::headerRect(std::ptrdiff_t column) const {
    const auto table = tableView();
    if (!table)
        return {};
    const Rect span = table->rectOfColumn(column);
    if (span.width() <= 0)
        return {};
    return {{span.minX(), 0}, {span.width(), bounds().height()}};
}

void TableHeaderView::draw(const Rect& dirtyRect) {
    View::draw(dirtyRect);
    const auto table = tableView();
    if (!table)
        return;
    const auto& columns = table->tableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Hidden columns are skipped but still counted, since `headerRect` takes an index into the
        // table's full column list.
        if (columns[i]->isHidden)
            continue;
        if (const auto cell = columns[i]->headerCell())
            cell->drawWithFrame(headerRect(static_cast<std::ptrdiff_t>(i)), *this);
    }
}

} // namespace Quenda::Platform
