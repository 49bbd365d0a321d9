/*
 * Routes a mouse press on a button with an optional menu to the menu, to the secondary-click
 * handling or to the base button, tried in that order.
 */
#include "Quenda/CornerButton.hpp"

#include "Quenda/SecondaryClick.hpp"


namespace Quenda {

using namespace Platform;

CornerButtonCell::CornerButtonCell() {
    bezelStyle = shadowlessSquare;
    setButtonType(momentaryChange);
}

std::shared_ptr<ButtonCellStyle> CornerButtonCell::classStyle() {
    // The class defaults: zero insets (edge insets too), clear background,
    // the 10-point medium font, the button bezel table.
    static const std::shared_ptr<ButtonCellStyle> style = std::make_shared<CornerButtonCellStyle>();
    // The style is built on first use and then shared, so a change made through this pointer
    // reaches the other corner cells too.
    return style;
}

void CornerButton::popUpMenu() {
    if (!alternateMenu)
        return;
    const Rect b = bounds();
    alternateMenu->popUp(nullptr, {b.minX(), b.maxY() + 4}, std::static_pointer_cast<View>(shared_from_this()));
}

bool CornerButton::handleSecondaryClick(const Event& event) {
    // The qualifier is needed: unqualified, the name would find this member, which takes the event
    // alone.
    return Quenda::handleSecondaryClick(*this, event, [this] { popUpMenu(); });
}

void CornerButton::mouseDown(const Event& event) {
    highlight(true);
    // Tested first, so a single control-click inside also ends here, while a double click falls
    // through.
    if (alternateMenu && event.clickCount <= 1 && boundsContain(event.locationInWindow))
        popUpMenu();
    else if (!handleSecondaryClick(event))
        StyledButton::mouseDown(event);
    highlight(false);
}

void CornerButton::rightMouseDown(const Event& event) {
    if (!handleSecondaryClick(event))
        StyledButton::rightMouseDown(event);
}

} // namespace Quenda
