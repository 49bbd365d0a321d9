#pragma once

// A combo box: a text field with a list of items (object values of any
// type) that pops up under it. Its cell keeps the items and the selected
// index (-1: none); the box posts the three notifications of its list to
// the default notification centre, with itself as the object.
//
//   auto box = View::make<ComboBox>(Rect{{0, 0}, {120, 22}});
//   box->addItem(12.5);
//   box->popUp();               // "NSComboBoxWillPopUpNotification"
//   box->selectItem(0);         // "NSComboBoxSelectionDidChangeNotification"
//   box->dismiss();             // "NSComboBoxWillDismissNotification"
//
// The platform's cell lays the text out 2 points from the left, 3 from the
// top and bottom, and leaves 18 points on the right for its arrow button;
// an editable cell has no intrinsic width.

#include "Quenda/platform/Control.hpp"

#include <any>
#include <optional>
#include <vector>

namespace Quenda::Platform {

inline constexpr const char* comboBoxWillPopUpNotification = "NSComboBoxWillPopUpNotification";
inline constexpr const char* comboBoxWillDismissNotification = "NSComboBoxWillDismissNotification";
inline constexpr const char* comboBoxSelectionDidChangeNotification = "NSComboBoxSelectionDidChangeNotification";

// The number an object value holds, when it holds one (of any arithmetic
// type but a flag); none for text and anything else.
[[nodiscard]] std::optional<double> numberValue(const std::any& value);

class ComboBoxCell : public Cell {
public:
    // Bezeled.
    ComboBoxCell() { isBezeled = true; }

    std::vector<std::any> items;
    std::ptrdiff_t selectedIndex = -1;
    bool isEditable = true;

    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // No width while editable: the width of the text plus the button's.
    [[nodiscard]] Size cellSize() const override;
    // The string value in the frame, left aligned, in the cell's font.
    void drawInterior(const Rect& frame, View& view) override;
};

class ComboBox : public TextField {
public:
    explicit ComboBox(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<ComboBoxCell>())
        : TextField(frame, std::move(cell)) {}

    // The cell as a combo box cell; none for another cell.
    [[nodiscard]] std::shared_ptr<ComboBoxCell> comboBoxCell() const {
        return std::dynamic_pointer_cast<ComboBoxCell>(cell());
    }

    void addItem(std::any value);
    [[nodiscard]] std::size_t numberOfItems() const;
    // The object value at the index; empty outside the list.
    [[nodiscard]] std::any itemObjectValue(std::ptrdiff_t index) const;
    [[nodiscard]] std::ptrdiff_t indexOfSelectedItem() const;
    // Selects the item (its text or number shown) and posts the selection
    // change; an index outside selects nothing (-1) and posts it too.
    void selectItem(std::ptrdiff_t index);

    // Shows the list (after posting the will-pop-up notification) and hides
    // it (after posting the will-dismiss one).
    void popUp();
    void dismiss();
    [[nodiscard]] bool isPopUpShown() const noexcept { return shown_; }

    [[nodiscard]] Size intrinsicContentSize() const override { return cell()->cellSize(); }

private:
    bool shown_ = false;
};

} // namespace Quenda::Platform
