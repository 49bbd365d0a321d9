#pragma once

// An outline view: a table whose rows are the visible nodes of a tree that
// a data source describes (children of an item, none: the top level, and
// whether an item can expand). Rows are laid out again on `reloadData`,
// `expandItem` and `collapseItem`; items are compared by object equality.
// It keeps the selected rows and the clicked row (-1: none).
//
//   outline->dataSource = source;
//   outline->reloadData();
//   outline->expandItem(folder);
//   ObjectRef shown = outline->item(3);

#include "Quenda/platform/Control.hpp"

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

namespace Quenda::Platform {

class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;
    // Of the item (none: the top level).
    [[nodiscard]] virtual std::ptrdiff_t numberOfChildren(const ObjectRef& item) = 0;
    [[nodiscard]] virtual ObjectRef child(std::ptrdiff_t index, const ObjectRef& item) = 0;
    [[nodiscard]] virtual bool isItemExpandable(const ObjectRef& item) = 0;
};

class OutlineView : public Control {
public:
    using Control::Control;

    std::weak_ptr<OutlineViewDataSource> dataSource;
    std::ptrdiff_t clickedRow = -1;

    void reloadData();
    // Expands an expandable item that is on a row; collapses an item.
    void expandItem(const ObjectRef& item);
    void collapseItem(const ObjectRef& item);
    // Whether the item is expanded (none: the root, always).
    [[nodiscard]] bool isItemExpanded(const ObjectRef& item) const;

    [[nodiscard]] std::ptrdiff_t numberOfRows() const noexcept { return static_cast<std::ptrdiff_t>(rows_.size()); }
    // The item at the row; none outside the rows.
    [[nodiscard]] ObjectRef item(std::ptrdiff_t row) const;
    // The row of the item; -1 when it is on none.
    [[nodiscard]] std::ptrdiff_t row(const ObjectRef& item) const;
    // The parent of an item on a row; none for top-level or unknown items.
    [[nodiscard]] ObjectRef parent(const ObjectRef& item) const;
    // The item's index within its parent; -1 when it is on no row.
    [[nodiscard]] std::ptrdiff_t childIndex(const ObjectRef& item) const;

    [[nodiscard]] const std::set<std::ptrdiff_t>& selectedRowIndexes() const noexcept { return selected_; }
    // Selects the rows (those outside are left out), replacing the
    // selection unless extending it.
    void selectRowIndexes(const std::set<std::ptrdiff_t>& rows, bool extend);
    [[nodiscard]] std::ptrdiff_t selectedRow() const { return selected_.empty() ? -1 : *selected_.begin(); }

private:
    struct Row {
        ObjectRef item;
        ObjectRef parent;
        std::ptrdiff_t childIndex = 0;
    };
    void layOut(const ObjectRef& parent, std::size_t depth);
    [[nodiscard]] const Row* rowOf(const ObjectRef& item) const;

    std::vector<Row> rows_;
    std::vector<ObjectRef> expanded_;
    std::set<std::ptrdiff_t> selected_;
};

} // namespace Quenda::Platform
