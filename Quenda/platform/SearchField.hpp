#pragma once

// A search field: a text field whose cell has a search button at the left
// and a cancel button at the right, shown while there is text. The cell
// answers the rectangles of both buttons and of the search text; the field
// sends its action as the text changes (at once, or when asked to send the
// whole string only at the end).
//
//   auto field = View::make<SearchField>(Rect{{0, 0}, {160, 22}});
//   field->setStringValue("leaf");
//   Rect cancel = field->searchCell()->cancelButtonRect(field->bounds());
//
// The platform's layout: the search button takes the 22 points at the
// left, the cancel button the 22 at the right while the text is not empty
// (the all-zero rectangle otherwise), and the text runs between them, 3
// points in from the top and bottom.

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/TextFieldCell.hpp"

#include <memory>

namespace Quenda::Platform {

class SearchFieldCell : public TextFieldCell {
public:
    SearchFieldCell();

    std::shared_ptr<ButtonCell> searchButtonCell;
    std::shared_ptr<ButtonCell> cancelButtonCell;
    bool sendsSearchStringImmediately = false;
    bool sendsWholeSearchString = false;

    [[nodiscard]] virtual Rect searchButtonRect(const Rect& bounds) const;
    [[nodiscard]] virtual Rect cancelButtonRect(const Rect& bounds) const;
    [[nodiscard]] virtual Rect searchTextRect(const Rect& bounds) const;

    // The search button, the text and the cancel button.
    void drawInterior(const Rect& frame, View& view) override;
};

class SearchField : public TextField {
public:
    explicit SearchField(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<SearchFieldCell>())
        : TextField(frame, std::move(cell)) {}

    // The cell as a search field cell; none for another cell.
    [[nodiscard]] std::shared_ptr<SearchFieldCell> searchCell() const {
        return std::dynamic_pointer_cast<SearchFieldCell>(cell());
    }
    // The appearance's name; empty: the window's.
    std::string appearance;

    // The cell's size: no width, a line of text plus 6 high.
    [[nodiscard]] Size intrinsicContentSize() const override;
};

} // namespace Quenda::Platform
