/*
 * Translates between row numbers, which the outline view works with, and the items shown in them.
 * Reading gathers a set of rows and maps it to items; writing walks the rows and selects those
 * whose item matches. Rows are looked up anew on each call, so nothing goes stale when the outline
 * expands or collapses.
 */
#include "Quenda/OutlineViewSelection.hpp"

#include "Quenda/platform/MainThread.hpp"

#include <algorithm>

namespace Quenda {

using Platform::ObjectRef;
using Platform::OutlineView;

namespace {

std::vector<ObjectRef> itemsOfRows(const OutlineView& outline, const std::set<std::ptrdiff_t>& rows) {
    std::vector<ObjectRef> items;
    // The set iterates in ascending order, which gives the result its row order.
    for (const std::ptrdiff_t row : rows) {
        Platform::requireMainThread("NSOutlineView.item(atRow:)");
        if (ObjectRef item = outline.item(row))
            items.push_back(std::move(item));
    }
    return items;
}

bool contains(const std::vector<ObjectRef>& items, const ObjectRef& item) {
    // Identity is tried first, then isEqual, so an equal but distinct object matches too. The held
    // items must not be null; setSelectedItems filters them.
    return std::ranges::any_of(items, [&](const ObjectRef& held) { return held == item || held->isEqual(item.get()); });
}

} // namespace

std::set<std::ptrdiff_t> allRowIndexes(const OutlineView& outline) {
    std::set<std::ptrdiff_t> rows;
    for (std::ptrdiff_t row = 0; row < outline.numberOfRows(); ++row)
        rows.insert(row);
    return rows;
}

std::vector<ObjectRef> allItems(const OutlineView& outline) {
    return itemsOfRows(outline, allRowIndexes(outline));
}

ObjectRef clickedItem(const OutlineView& outline) {
    return outline.item(outline.clickedRow);
}

std::vector<ObjectRef> clickedOrSelectedItems(const OutlineView& outline) {
    // With rows 1 to 3 selected, a click on row 2 yields three items, while a click on row 5
    // yields only that row's item.
    if (outline.selectedRowIndexes().contains(outline.clickedRow))
        return selectedItems(outline);
    if (ObjectRef clicked = clickedItem(outline))
        return {clicked};
    return {};
}

std::vector<ObjectRef> selectedItems(const OutlineView& outline) {
    return itemsOfRows(outline, outline.selectedRowIndexes());
}

void setSelectedItems(OutlineView& outline, const std::vector<ObjectRef>& items) {
    std::vector<ObjectRef> wanted;
    // Drops nulls and duplicates before the rows are compared.
    for (const ObjectRef& item : items)
        if (item && !contains(wanted, item))
            wanted.push_back(item);
    std::set<std::ptrdiff_t> rows;
    for (std::ptrdiff_t row = 0; row < outline.numberOfRows(); ++row) {
        Platform::requireMainThread("NSOutlineView.item(atRow:)");
        if (const ObjectRef item = outline.item(row); item && contains(wanted, item))
            rows.insert(row);
    }
    // False replaces the old selection instead of extending it, so an empty list clears it.
    outline.selectRowIndexes(rows, false);
}

ObjectRef selectedItem(const OutlineView& outline) {
    if (outline.selectedRowIndexes().size() != 1)
        return nullptr;
    return outline.item(*outline.selectedRowIndexes().begin());
}

std::vector<std::ptrdiff_t> indexPath(const OutlineView& outline, const ObjectRef& item) {
    if (!item || outline.childIndex(item) < 0)
        return {};
    std::vector<std::ptrdiff_t> noted;
    // Climbs from the item to the top level, where the parent is null. For the first child of the
    // second top-level item it notes 0, then 1, and the reversal gives [1, 0].
    for (ObjectRef walk = item; walk;) {
        Platform::requireMainThread("NSOutlineView.parent(forItem:)");
        noted.push_back(outline.childIndex(walk));
        walk = outline.parent(walk);
    }
    std::ranges::reverse(noted);
    return noted;
}

bool isItemCollapsed(const OutlineView& outline, const ObjectRef& item) {
    return !outline.isItemExpanded(item);
}

} // namespace Quenda
