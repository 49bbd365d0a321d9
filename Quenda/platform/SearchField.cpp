/*
 * Splits a search field into button, text and button, and draws each part in its rectangle. The
 * drawing and the rectangle methods share the same rules, so an empty text has neither a cancel
 * button nor a rectangle for it.
 */
#include "Quenda/platform/SearchField.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda::Platform {

namespace {
constexpr double buttonWidth = 22;
}

SearchFieldCell::SearchFieldCell()
    : searchButtonCell(std::make_shared<ButtonCell>()), cancelButtonCell(std::make_shared<ButtonCell>()) {
    isBezeled = true;
    usesSingleLineMode = true;
    searchButtonCell->imagePosition = ButtonCell::imageLeft;
    cancelButtonCell->imagePosition = ButtonCell::imageOnly;
}

Rect SearchFieldCell::searchButtonRect(const Rect& bounds) const {
    const Rect b = bounds.standardized();
    if (!searchButtonCell)
        return {};
    return {b.origin, {std::min(buttonWidth, b.width()), b.height()}};
}

Rect SearchFieldCell::cancelButtonRect(const Rect& bounds) const {
    const Rect b = bounds.standardized();
    if (!cancelButtonCell || stringValue.empty())
        return {};
    // With text in bounds 160 wide at x 0, the button starts at 138; in bounds only 10 wide it
    // takes all 10.
    return {{b.maxX() - std::min(buttonWidth, b.width()), b.minY()}, {std::min(buttonWidth, b.width()), b.height()}};
}

Rect SearchFieldCell::searchTextRect(const Rect& bounds) const {
    const Rect b = bounds.standardized();
    // Both side margins stay even when a button is absent: 160 by 22 at the origin gives a text
    // area of 116 by 16 at (22, 3).
    return {{b.minX() + buttonWidth, b.minY() + 3},
            {std::max(0.0, b.width() - 2 * buttonWidth), std::max(0.0, b.height() - 6)}};
}

void SearchFieldCell::drawInterior(const Rect& frame, View& view) {
    if (searchButtonCell)
        searchButtonCell->drawWithFrame(searchButtonRect(frame), view);
    TextFieldCell::drawInterior(searchTextRect(frame), view);
    if (cancelButtonCell && !stringValue.empty())
        cancelButtonCell->drawWithFrame(cancelButtonRect(frame), view);
}

Size SearchField::intrinsicContentSize() const {
    const FontRef shown = cell()->font ? cell()->font : Font::systemFont(0);
    return {-1, std::ceil(shown->lineHeight()) + 6};
}

} // namespace Quenda::Platform
