#include "Quenda/platform/TextFieldCell.hpp"

namespace Quenda::Platform {

AttributedString TextFieldCell::attributedStringValue() const {
    return {stringValue, font ? font : Font::systemFont(0), textColor, {alignment, lineBreakMode}};
}

void TextFieldCell::drawInterior(const Rect& frame, View&) {
    if (!stringValue.empty()) {
        attributedStringValue().draw(frame);
        return;
    }
    if (attributedPlaceholder_) {
        attributedPlaceholder_->draw(frame);
        return;
    }
    if (placeholder_) {
        AttributedString shown = attributedStringValue();
        shown.string = *placeholder_;
        shown.foregroundColor = SystemColors::secondaryLabel();
        shown.draw(frame);
    }
}

} // namespace Quenda::Platform
