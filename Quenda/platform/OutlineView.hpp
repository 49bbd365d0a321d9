#pragma once

// An outline view: a table whose rows are the visible nodes of a tree that
// a data source describes (children of an item, none: the top level, and
// whether an item can expand). Rows are laid out again on `reloadData`,
// `expandItem` and `collapseItem`; items are compared by object equality.
// It keeps the selected rows and the clicked row (-1: none). Rows are
// `rowHeight` high from the top (the view is flipped). Views for rows are
// made by identifier: the disclosure button of an expandable row under
// `disclosureButtonKey`, others through makers registered for their
// identifiers.
//
//   outline->dataSource = source;
//   outline->reloadData();
//   outline->expandItem(folder);
//   ObjectRef shown = outline->item(3);

#include "Quenda/platform/Control.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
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

    // The identifier of the disclosure buttons.
    static constexpr const char* disclosureButtonKey = "NSOutlineViewDisclosureButtonKey";

    std::weak_ptr<OutlineViewDataSource> dataSource;
    // Any object; the kit's outline asks it for menus when it can answer.
    [[nodiscard]] std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }
    std::ptrdiff_t clickedRow = -1;
    double rowHeight = 17;
    ColorRef backgroundColor;

    [[nodiscard]] bool isFlipped() const override { return true; }

    // A view for the identifier: a new disclosure button (a momentary-change
    // button with the platform's triangle, image only, borderless) for the
    // disclosure key, a registered maker's view for another identifier,
    // else none. The view carries the identifier.
    [[nodiscard]] virtual ViewRef makeView(const std::string& identifier, const std::shared_ptr<Object>& owner);
    using ViewMaker = std::function<ViewRef(const std::shared_ptr<Object>& owner)>;
    void registerView(std::string identifier, ViewMaker maker);
    // The row whose band holds the point of the view; -1 outside the rows.
    [[nodiscard]] std::ptrdiff_t rowAt(Point point) const;
    // The frame of the disclosure button of a row: the platform's.
    [[nodiscard]] virtual Rect frameOfOutlineCell(std::ptrdiff_t row) const;

    void reloadData();
    // Expands an expandable item that is on a row (with its expandable
    // descendants when asked); collapses an item.
    void expandItem(const ObjectRef& item, bool expandChildren);
    void expandItem(const ObjectRef& item) { expandItem(item, false); }
    [[nodiscard]] bool isExpandable(const ObjectRef& item) const;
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

    std::weak_ptr<Object> delegate_;
    std::map<std::string, ViewMaker> makers_;
    std::vector<Row> rows_;
    std::vector<ObjectRef> expanded_;
    std::set<std::ptrdiff_t> selected_;
};

} // namespace Quenda::Platform
