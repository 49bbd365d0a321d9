/*
 * Flattens the data source's tree into a list of visible rows and answers row, parent, selection
 * and geometry queries from that list. Expanded items are remembered apart from the rows, so each
 * reload rebuilds the rows by asking the source again and descending only into expanded items.
 * Changes made in the source show up after the next reload, expand or collapse.
 */
#include "Quenda/platform/OutlineView.hpp"

#include <algorithm>

namespace Quenda::Platform {

namespace {

// Deeper trees than this are not laid out further.
constexpr std::size_t maximumDepth = 256;

// A null matches nothing, not even another null. Using isEqual lets a source return new but equal
// objects on each reload without losing their expansion.
bool sameItem(const ObjectRef& a, const ObjectRef& b) {
    return a && b && (a == b || a->isEqual(b.get()));
}

} // namespace

// Adds rows parent first: with A expanded over a1 and a2, and B beside A, the rows are A, a1, a2,
// B. The depth limit ends the recursion even if an item turns up among its own descendants.
void OutlineView::layOut(const ObjectRef& parent, std::size_t depth) {
    const auto source = dataSource.lock();
    if (!source || depth > maximumDepth)
        return;
    const std::ptrdiff_t count = source->numberOfChildren(parent);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        ObjectRef child = source->child(i, parent);
        if (!child)
            continue;
        // The index is the source's own, so a skipped null child leaves a gap in the numbering.
        rows_.push_back({child, parent, i});
        if (isItemExpanded(child) && source->isItemExpandable(child))
            layOut(child, depth + 1);
    }
}

void OutlineView::reloadData() {
    rows_.clear();
    layOut(nullptr, 0);
    // Selection is kept by row number, not by item: going from 5 rows to 3, a selection of 1 and 4
    // becomes just 1.
    std::erase_if(selected_, [this](std::ptrdiff_t r) { return r >= numberOfRows(); });
}

void OutlineView::expandItem(const ObjectRef& item, bool expandChildren) {
    const auto source = dataSource.lock();
    if (!item || !source || !rowOf(item) || !source->isItemExpandable(item))
        return;
    if (!isItemExpanded(item)) {
        expanded_.push_back(item);
        // The reload must come before the children are expanded, as expandItem ignores an item
        // that is not on a row.
        reloadData();
    }
    if (!expandChildren)
        return;
    const std::ptrdiff_t count = source->numberOfChildren(item);
    for (std::ptrdiff_t i = 0; i < count; ++i)
        if (ObjectRef child = source->child(i, item))
            expandItem(child, true);
}

bool OutlineView::isExpandable(const ObjectRef& item) const {
    const auto source = dataSource.lock();
    return item && source && source->isItemExpandable(item);
}

ViewRef OutlineView::makeView(const std::string& identifier, const std::shared_ptr<Object>& owner) {
    ViewRef made;
    // Checked before the makers, so a maker registered under this key is not used.
    if (identifier == disclosureButtonKey) {
        auto button = std::make_shared<Button>(Rect{{0, 0}, {13, 13}});
        button->setButtonType(ButtonCell::momentaryChange);
        button->setBordered(false);
        button->setImagePosition(ButtonCell::imageOnly);
        made = button;
    } else if (const auto found = makers_.find(identifier); found != makers_.end()) {
        made = found->second(owner);
    }
    if (made)
        made->identifier = identifier;
    return made;
}

void OutlineView::registerView(std::string identifier, ViewMaker maker) {
    if (maker)
        makers_[std::move(identifier)] = std::move(maker);
    else
        makers_.erase(identifier);
}

std::ptrdiff_t OutlineView::rowAt(Point point) const {
    // Written as negated comparisons so that a NaN height or coordinate also gives -1.
    if (!(rowHeight > 0) || !(point.y >= bounds().minY()))
        return -1;
    const double band = (point.y - bounds().minY()) / rowHeight;
    // Tested before the cast, since converting a double too large for the integer type is
    // undefined. With 17-high rows from 0, y = 40 gives 2.35, hence row 2.
    if (!(band < static_cast<double>(numberOfRows())))
        return -1;
    return static_cast<std::ptrdiff_t>(band);
}

Rect OutlineView::frameOfOutlineCell(std::ptrdiff_t row) const {
    const ObjectRef shown = item(row);
    if (!shown || !isExpandable(shown))
        return {};
    // As wide as the button from makeView; with 17-high rows, row 2 starts 34 below the top.
    return {{bounds().minX(), bounds().minY() + static_cast<double>(row) * rowHeight}, {13, rowHeight}};
}

void OutlineView::collapseItem(const ObjectRef& item) {
    const auto before = expanded_.size();
    // Only this item is forgotten. Expanded descendants stay in the list and show expanded again
    // when it is reopened.
    std::erase_if(expanded_, [&](const ObjectRef& held) { return sameItem(held, item); });
    if (expanded_.size() != before)
        reloadData();
}

bool OutlineView::isItemExpanded(const ObjectRef& item) const {
    if (!item)
        return true;
    return std::ranges::any_of(expanded_, [&](const ObjectRef& held) { return sameItem(held, item); });
}

ObjectRef OutlineView::item(std::ptrdiff_t row) const {
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    return rows_[static_cast<std::size_t>(row)].item;
}

std::ptrdiff_t OutlineView::row(const ObjectRef& item) const {
    const Row* found = rowOf(item);
    // rowOf points into rows_, so the pointer difference is the row number.
    return found ? found - rows_.data() : -1;
}

ObjectRef OutlineView::parent(const ObjectRef& item) const {
    const Row* found = rowOf(item);
    return found ? found->parent : nullptr;
}

std::ptrdiff_t OutlineView::childIndex(const ObjectRef& item) const {
    const Row* found = rowOf(item);
    return found ? found->childIndex : -1;
}

void OutlineView::selectRowIndexes(const std::set<std::ptrdiff_t>& rows, bool extend) {
    if (!extend)
        selected_.clear();
    for (const std::ptrdiff_t r : rows)
        if (r >= 0 && r < numberOfRows())
            selected_.insert(r);
}

// Linear search; the pointer holds only until the rows are next laid out.
const OutlineView::Row* OutlineView::rowOf(const ObjectRef& item) const {
    if (!item)
        return nullptr;
    const auto found = std::ranges::find_if(rows_, [&](const Row& r) { return sameItem(r.item, item); });
    return found == rows_.end() ? nullptr : &*found;
}

} // namespace Quenda::Platform
