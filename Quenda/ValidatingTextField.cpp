/*
 * Passes the valid flag on to the cell and refreshes the message popover whenever the text or the
 * focus changes.
 */
#include "Quenda/ValidatingTextField.hpp"

#include "Quenda/FocusAndSelection.hpp"
#include "Quenda/Styles.hpp"
#include "Quenda/platform/MainThread.hpp"

namespace Quenda {

using namespace Platform;

ColorRef ValidatingField::accentedTextColor() const {
    return Styles::TextInput::accentedTextColor();
}

void ValidatingTextField::setValid(bool valid) {
    valid_ = valid;
    // The field keeps its own flag as well, so isValid does not depend on the cell's type.
    if (const auto c = std::dynamic_pointer_cast<ValidatingTextFieldCell>(cell()))
        c->valid = valid;
    needsDisplay = true;
}

void ValidatingTextField::textDidChange() {
    // The base handling runs first, so a message set there is the one the popover shows.
    StyledTextField::textDidChange();
    updatePopover();
}

void ValidatingTextField::firstResponderStatusDidChange(bool) {
    updatePopover();
}

void ValidatingTextField::updatePopover() {
    requireMainThread("ValidatingTextField.updatePopover");
    SimpleTextViewPopover& popover = *popoverController->popover;
    // Only focus and message decide; a valid field with a message shows it too.
    if (isFocused(*this) && message) {
        if (popover.isShown()) {
            popover.contentTextField->setStringValue(*message);
            return;
        }
        popoverController->show(message, std::static_pointer_cast<View>(shared_from_this()), Popover::maxYEdge);
        return;
    }
    if (popover.isShown())
        popover.performClose(this);
}

} // namespace Quenda
