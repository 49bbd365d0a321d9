/*
 * Draws a combo box from two tinted images and ties it to its own list notifications. The box
 * registers handlers when it is built; they flip the cell's open flag, which picks the button
 * image, and turn a selected number into the box's value followed by its action. Geometry is
 * worked out from the current images and the style's insets at each call, so drawing, focus ring
 * and layout follow the same sources.
 */
#include "Quenda/StyledComboBox.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/NamedAssets.hpp"
#include "Quenda/StyledButton.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/NotificationCenter.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda {

using namespace Platform;

std::shared_ptr<ComboBoxStyle> StyledComboBoxCell::classStyle() {
    static const std::shared_ptr<ComboBoxStyle> style = std::make_shared<ComboBoxStyle>();
    return style;
}

StyledControlState StyledComboBoxCell::controlState() const {
    return cellControlState(*this);
}

ImageRef StyledComboBoxCell::fieldImage() const {
    return tinted(makeImage(ImageResources::quiCombobox()), SystemColors::controlText());
}

ImageRef StyledComboBoxCell::buttonImage() const {
    const ImageResource& shown = isPopupOpen() ? ImageResources::quiCombobox() : ImageResources::quiComboboxUp();
    return tinted(makeImage(shown), SystemColors::controlText());
}

Rect StyledComboBoxCell::fieldRect(const Rect& rect) const {
    // The button's width is taken off the right: a 120 wide rectangle with a 20 wide button image
    // leaves a field 100 wide.
    return {{rect.minX(), 0}, {rect.width() - buttonImage()->size().width, fieldImage()->size().height}};
}

Rect StyledComboBoxCell::titleRect(const Rect& bounds) const {
    requireMainThread("StyledComboBoxCell.titleRect");
    const Rect inset = insetRect(ComboBoxCell::titleRect(bounds), style()->titleEdgeInsets());
    // Centring is done against the original bounds, not the inset rectangle, so uneven top and
    // bottom insets do not decide the final height of the text.
    return centredVertically(inset, bounds);
}

void StyledComboBoxCell::drawWithFrame(const Rect& frame, View& view) {
    requireMainThread("StyledComboBoxCell.drawWithFrame");
    // Either flag is enough for the bezel. It goes first so that the interior lies on top of it.
    if (isBordered || isBezeled)
        drawBezel(frame, view);
    drawInterior(insetRect(frame, style()->titleEdgeInsets()), view);
}

void StyledComboBoxCell::drawBezel(const Rect& frame, View& view) {
    const double opacity = enabledOpacity(*this);
    drawUpright(view, frame, [&](GraphicsContext&) {
        const ImageRef field = fieldImage();
        field->draw(fieldRect(frame), {}, CompositingOperation::sourceOver, opacity, false, {});
        // Fetched once so that the size used for placing belongs to the image drawn. Its left
        // edge, maxX less its width, is where fieldRect ends.
        const ImageRef button = buttonImage();
        const Size size = button->size();
        button->draw({{frame.maxX() - size.width, 0}, size}, {}, CompositingOperation::sourceOver, opacity, false, {});
    });
}

StyledComboBox::StyledComboBox(Rect frame) : ComboBox(frame, std::make_shared<StyledComboBoxCell>()) {
    requireMainThread("StyledComboBox.init");
    // Virtual calls in a constructor do not reach a derived class, so an override of setUp is not
    // run from here; the qualified name makes that plain.
    StyledComboBox::setUp();
}

StyledComboBox::~StyledComboBox() {
    // The handlers hold a bare pointer to this box, so they must be gone before it is destroyed.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void StyledComboBox::setUp() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, comboBoxWillPopUpNotification, this, [this](const Notification&) { willPopUp(); });
    center.addObserver(this, comboBoxWillDismissNotification, this, [this](const Notification&) { willDismiss(); });
    center.addObserver(this, comboBoxSelectionDidChangeNotification, this,
                       [this](const Notification&) { selectionDidChange(); });
}

void StyledComboBox::willPopUp() {
    requireMainThread("StyledComboBox.willPopUp");
    // A box whose cell was replaced by another kind has no flag to set, and the notification is
    // then ignored.
    if (const auto c = styledCell())
        c->setPopupOpen(true);
}

void StyledComboBox::willDismiss() {
    requireMainThread("StyledComboBox.willDismiss");
    if (const auto c = styledCell())
        c->setPopupOpen(false);
}

void StyledComboBox::applySelectedItemValue() {
    requireMainThread("StyledComboBox.applySelectedItemValue");
    const std::ptrdiff_t index = indexOfSelectedItem();
    // A negative index means that nothing is selected.
    if (index < 0)
        return;
    // An item that gives no number leaves the value alone and sends no action.
    const auto number = numberValue(itemObjectValue(index));
    if (!number)
        return;
    // The value is set before the action goes out, so a target that reads the box sees the new
    // number.
    setDoubleValue(*number);
    (void)Control::sendAction(action, target());
}

EdgeInsets StyledComboBox::alignmentRectInsets() const {
    if (styledCell())
        return StyledComboBoxCell::classStyle()->alignmentRectInsets();
    return ComboBox::alignmentRectInsets();
}

Size StyledComboBox::intrinsicContentSize() const {
    requireMainThread("StyledComboBox.intrinsicContentSize");
    const double width = ComboBox::intrinsicContentSize().width;
    const EdgeInsets insets = alignmentRectInsets();
    // With a platform width of 30 and insets of 4 across and 2 down, the result is 47 - 4 = 43 by
    // 26 - 2 = 24.
    return {std::max(width, 47.0) - insets.horizontal(), 26 - insets.vertical()};
}

Rect StyledComboBox::focusRingMaskBounds() const {
    if (const auto c = styledCell())
        return c->fieldRect(bounds());
    return ComboBox::focusRingMaskBounds();
}

void StyledComboBox::draw(const Rect& dirtyRect) {
    requireMainThread("StyledComboBox.draw");
    ComboBox::draw(dirtyRect);
    // The ring comes after the platform's drawing so that it is not painted over.
    if (const auto c = styledCell())
        drawStyledFocusRing(*this, c->currentFocusRingColor());
}

} // namespace Quenda
