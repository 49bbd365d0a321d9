/*
 * Runs a toggle button that can send a second action besides its primary one. A mouse press is
 * first tested for being held, then for being a secondary click, and is otherwise left to the base
 * button. Both secondary routes end in the same send method, which does nothing without an action
 * name. The more indicator is kept in the button and copied to its cell, which draws it.
 */
#include "Quenda/ToolButton.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/SecondaryClick.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/NamedAssets.hpp"
#include "Quenda/platform/Application.hpp"

#include <algorithm>

namespace Quenda {

using namespace Platform;

std::shared_ptr<ButtonCellStyle> ToolButtonCell::classStyle() {
    static const std::shared_ptr<ButtonCellStyle> style = std::make_shared<ToolButtonCellStyle>();
    return style;
}

void ToolButtonCell::drawBezel(const Rect& frame, View& view) {
    StyledButtonCell::drawBezel(frame, view);
    if (!showMoreIcon)
        return;
    // The image is made once, but tinted at each draw from the control text colour.
    static const ImageRef more = makeImage(ImageResources::cornerToolMore());
    tinted(more, SystemColors::controlText())->draw(frame, {}, CompositingOperation::sourceOver, 1, true, {});
}

ToolButton::ToolButton(Rect frame) : StyledButton(frame, std::nullopt, std::make_shared<ToolButtonCell>()) {
    // Virtual calls do not reach a further subclass during construction, so a subclass with its
    // own setup must run it from its own constructor.
    ToolButton::setUp();
}

void ToolButton::setUp() {
    // The base setup goes first so that the settings below win over it.
    StyledButton::setUp();
    setBezelStyle(ButtonCell::regularSquare);
    setButtonType(ButtonCell::toggle);
    setImagePosition(ButtonCell::imageOnly);
    setImageScaling(ButtonCell::scaleNone);
}

void ToolButton::setShowMoreIcon(bool show) {
    showMoreIcon_ = show;
    if (const auto c = std::dynamic_pointer_cast<ToolButtonCell>(cell()))
        c->showMoreIcon = show;
    needsDisplay = true;
}

void ToolButton::sendSecondaryAction() {
    if (!secondaryAction.empty())
        Application::shared().sendAction(secondaryAction, secondaryTarget(), this);
}

bool ToolButton::handleSecondaryClick(const Event& event) {
    // The qualifier is needed: unqualified, the name would find this member and hide the free
    // function.
    return Quenda::handleSecondaryClick(*this, event, [this] { sendSecondaryAction(); });
}

void ToolButton::mouseDown(const Event& event) {
    highlight(true);
    const WindowRef w = window();
    // Waiting for a hold needs a second action, a window, a first click and a press inside the
    // bounds; otherwise the press goes straight on.
    if (!secondaryAction.empty() && w && event.clickCount <= 1 && boundsContain(event.locationInWindow)) {
        Application& application = Application::shared();
        // The deadline counts from the press itself, not from now: a press at 10.0 with an
        // interval of 0.5 waits until 10.5.
        const auto released = application.peekEvent(Event::maskOf(Event::leftMouseUp),
                                                     event.timestamp + application.doubleClickInterval, w.get());
        if (!released) {
            sendSecondaryAction();
            highlight(false);
            // Returning here keeps a held press from also triggering the primary action.
            return;
        }
    }
    if (!handleSecondaryClick(event))
        StyledButton::mouseDown(event);
    highlight(false);
}

void ToolButton::rightMouseDown(const Event& event) {
    if (!handleSecondaryClick(event))
        StyledButton::rightMouseDown(event);
}

Size ToolButton::intrinsicContentSize() const {
    const Size size = StyledButton::intrinsicContentSize();
    const auto c = std::dynamic_pointer_cast<ToolButtonCell>(cell());
    if (!isBordered() || !c)
        return size;
    const ImageRef bezel = ToolButtonCell::classStyle()->bezelImageFor(c->controlState());
    if (!bezel)
        return size;
    // The width is the larger of the two, but the height is the bezel's outright: 30 by 40 with a
    // 24 by 24 bezel gives 30 by 24.
    return {std::max(size.width, bezel->size().width), bezel->size().height};
}

} // namespace Quenda
