/*
 * Getters record an access with the registrar and setters wrap real changes in a mutation, which
 * is how observers learn of them. The control keeps no selection of its own: segments() reads the
 * model afresh, and a click goes back into the model, which updates the selection and then calls
 * the callback.
 */
#include "Quenda/SorelSegmentedControl.hpp"

#include "Quenda/FatalError.hpp"

namespace Quenda {

namespace {

// Two nulls are the same item and a null never equals a real one; otherwise the comparison is by
// identifier.
bool sameItem(SegmentItemPointer const& a, SegmentItemPointer const& b) {
    if (!a || !b) {
        return !a && !b;
    }
    return *a == *b;
}

} // namespace

SorelSegmentedControlModel::SorelSegmentedControlModel(std::vector<SegmentItemPointer> items)
    : items_(std::move(items)) {}

std::vector<SegmentItemPointer> const& SorelSegmentedControlModel::items() const {
    registrar_.access("items");
    return items_;
}

void SorelSegmentedControlModel::setItems(std::vector<SegmentItemPointer> items) {
    bool equal = items.size() == items_.size();
    for (std::size_t i = 0; equal && i < items.size(); ++i) {
        equal = sameItem(items[i], items_[i]);
    }
    if (equal) {
        // The list is still stored, without a notification, because items with equal identifiers
        // can differ in title or be other objects.
        items_ = std::move(items);
        return;
    }
    registrar_.withMutation("items", [&] { items_ = std::move(items); });
}

bool SorelSegmentedControlModel::hideSelection() const {
    registrar_.access("hideSelection");
    return hideSelection_;
}

void SorelSegmentedControlModel::setHideSelection(bool hide) {
    if (hide == hideSelection_) {
        return;
    }
    registrar_.withMutation("hideSelection", [&] { hideSelection_ = hide; });
}

SegmentItemPointer const& SorelSegmentedControlModel::selectedItem() const {
    registrar_.access("selectedItem");
    return selectedItem_;
}

void SorelSegmentedControlModel::setSelectedItem(SegmentItemPointer item) {
    if (sameItem(item, selectedItem_)) {
        selectedItem_ = std::move(item);
        return;
    }
    registrar_.withMutation("selectedItem", [&] { selectedItem_ = std::move(item); });
}

SorelSegmentedControlModel::SelectionChanged const& SorelSegmentedControlModel::onSelectionChanged() const {
    registrar_.access("onSelectionChanged");
    return onSelectionChanged_;
}

void SorelSegmentedControlModel::setOnSelectionChanged(SelectionChanged callback) {
    // A std::function cannot be compared with another, so there is no check for an unchanged
    // value.
    registrar_.withMutation("onSelectionChanged", [&] { onSelectionChanged_ = std::move(callback); });
}

// The first match wins among duplicate identifiers. A hidden selection stays hidden, as
// hideSelection is not touched.
void SorelSegmentedControlModel::select(std::int64_t id) {
    for (auto const& item : items_) {
        if (item && item->id() == id) {
            setSelectedItem(item);
            return;
        }
    }
}

void SorelSegmentedControlModel::select(SegmentItemPointer const& item) {
    // With item 2 selected and visible, clicking 2 clears the selection; if the selection was
    // hidden, the same click only reveals it and 2 stays selected. A null item takes the other
    // branch, which also clears the selection.
    if (selectedItem_ && item && selectedItem_->id() == item->id()) {
        if (hideSelection_) {
            setHideSelection(false);
        } else {
            setSelectedItem(nullptr);
        }
    } else {
        if (hideSelection_) {
            setHideSelection(false);
        }
        setSelectedItem(item);
    }
    // Runs after the fields are updated, and for each outcome above, so the callback receives null
    // when the click cleared the selection.
    if (onSelectionChanged_) {
        // A copy: the callback may replace itself or the selection.
        SelectionChanged const callback = onSelectionChanged_;
        // Holding the pointer here keeps the item alive and unchanged for the callback even if it
        // alters the model's selection.
        SegmentItemPointer const selection = selectedItem_;
        callback(selection);
    }
}

SegmentedButtonStyle::Body SegmentedButtonStyle::body(bool isPressed) const {
    Body b;
    if (isPressed) {
        b.colorName = "Grey 50%";
        b.imageName = "qui-window-tab-down";
    } else if (isSelected) {
        b.colorName = "Grey 85%";
        b.imageName = "qui-window-tab-selected";
    } else {
        b.colorName = "Grey 70%";
        b.imageName = "qui-window-tab";
    }
    return b;
}

SorelSegmentedControl::SorelSegmentedControl(std::shared_ptr<SorelSegmentedControlModel> model)
    : model_(std::move(model)) {
    // Checked once here, since segments() and model() dereference the pointer without a test.
    if (!model_) {
        fatalError("A SorelSegmentedControl needs a model");
    }
}

std::vector<SorelSegmentedControl::Segment> SorelSegmentedControl::segments() const {
    std::vector<Segment> result;
    bool const hidden = model_->hideSelection();
    SegmentItemPointer const& selected = model_->selectedItem();
    for (auto const& item : model_->items()) {
        // Null entries give no segment, so a segment's position can be lower than its item's index
        // in the model.
        if (!item) {
            continue;
        }
        // Matching is by identifier, so items that share the selected identifier are all marked
        // selected.
        bool const isSelected = !hidden && selected && selected->id() == item->id();
        // Each segment shares ownership of the model, so click() works even after the control is
        // destroyed.
        result.push_back({item, item->title(), SegmentedButtonStyle{isSelected}, model_});
    }
    return result;
}

} // namespace Quenda
