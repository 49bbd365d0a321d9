#pragma once

// Item-level access to an outline view: all visible items, the clicked
// item, the items a context action applies to, the selected items (read and
// written as items), the single selected item, an item's index path in the
// tree and whether an item is collapsed.
//
//   std::vector<ObjectRef> chosen = clickedOrSelectedItems(*outline);
//   setSelectedItems(*outline, {a, b});
//   std::vector<std::ptrdiff_t> path = indexPath(*outline, item);   // [2, 2]

#include "Quenda/platform/OutlineView.hpp"

#include <cstddef>
#include <set>
#include <vector>

namespace Quenda {

// Rows 0 to numberOfRows - 1.
[[nodiscard]] std::set<std::ptrdiff_t> allRowIndexes(const Platform::OutlineView& outline);
// The item of every row that has one, in row order.
[[nodiscard]] std::vector<Platform::ObjectRef> allItems(const Platform::OutlineView& outline);
// The item at the clicked row; none when no row was clicked.
[[nodiscard]] Platform::ObjectRef clickedItem(const Platform::OutlineView& outline);
// The selected items when the clicked row is selected, else the clicked
// row's item, else none.
[[nodiscard]] std::vector<Platform::ObjectRef> clickedOrSelectedItems(const Platform::OutlineView& outline);
// The items of the selected rows, in row order.
[[nodiscard]] std::vector<Platform::ObjectRef> selectedItems(const Platform::OutlineView& outline);
// Selects exactly the rows whose items are among the given ones.
void setSelectedItems(Platform::OutlineView& outline, const std::vector<Platform::ObjectRef>& items);
// The item of the one selected row; none for no or several selected rows.
[[nodiscard]] Platform::ObjectRef selectedItem(const Platform::OutlineView& outline);
// The child indexes from the top level down to the item; empty for none or
// an item the outline does not show.
[[nodiscard]] std::vector<std::ptrdiff_t> indexPath(const Platform::OutlineView& outline,
                                                    const Platform::ObjectRef& item);
// Whether the outline does not report the item expanded (none: the root).
[[nodiscard]] bool isItemCollapsed(const Platform::OutlineView& outline, const Platform::ObjectRef& item);

} // namespace Quenda
