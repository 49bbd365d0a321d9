/*
 * Derives one attributed form of the string value and uses it for both measuring and drawing. The
 * setter copies the text and font into the cell and keeps the whole value; the getter returns that
 * copy only while its text still equals stringValue. Drawing prefers the string, then the
 * attributed placeholder, then the plain one.
 */
#include "Quenda/platform/TextFieldCell.hpp"

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Window.hpp"

#include <cmath>

namespace Quenda::Platform {

AttributedString TextFieldCell::attributedStringValue() const {
    // After an attributed "Hi", assigning "Ho" to stringValue gives the cell's own attributes;
    // assigning "Hi" again brings the stored ones back.
    if (attributedValue_ && attributedValue_->string == stringValue)
        return *attributedValue_;
    return {stringValue, font ? font : Font::systemFont(0), textColor, {alignment, lineBreakMode}};
}

void TextFieldCell::setAttributedStringValue(AttributedString value) {
    stringValue = value.string;
    if (value.font)
        font = value.font;
    attributedValue_ = std::move(value);
}

Size TextFieldCell::cellSize() const {
    const AttributedString text = attributedStringValue();
    // Bezeled text 30.2 wide with a 14.5 line height gives 31 + 4 + 2 = 37 by 15 + 2 = 17.
    const double width = std::ceil(text.size().width);
    const double height = std::ceil(text.font ? text.font->lineHeight() : 0);
    const double frame = isBezeled || isBordered ? 1 : 0;
    return {width + 4 + 2 * frame, height + 2 * frame};
}

Rect TextFieldCell::focusRingMaskBounds(const Rect& frame, View& view) const {
    const WindowRef w = view.window();
    if (!w)
        return {};
    const ResponderRef first = w->firstResponder();
    if (!first)
        return {};
    if (first.get() == &view)
        return frame;
    // first is not null here, so a field without an editor cannot match.
    if (const auto* field = dynamic_cast<const TextField*>(&view); field && field->currentEditor() == first)
        return frame;
    return {};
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
