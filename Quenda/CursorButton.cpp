/*
 * Changes the mouse cursor over a button in two ways: a tracking area whose enter and exit events
 * push and pop a cursor on the application, or a cursor rectangle added when the rectangles are
 * reset. The pushed cursor is built from an image and a hot spot and is rebuilt when the image is
 * replaced. Press feedback comes from the cells, through layer opacity or the opacity an image is
 * drawn with.
 */
#include "Quenda/CursorButton.hpp"

#include "Quenda/AssetCatalog.hpp"
#include "Quenda/FatalError.hpp"
#include "Quenda/PopUpButtonPresentation.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/PopUpButton.hpp"

namespace Quenda {

using namespace Platform;

namespace {

// Draws the image into the cell's image rectangle of the frame, upright.
void drawCellImage(const ButtonCell& cell, const ImageRef& image, const Rect& frame, double opacity) {
    if (image)
        image->draw(cell.imageRect(frame), {}, CompositingOperation::sourceOver, opacity, true, {});
}

} // namespace

ImageRef applicationCursorCycleImage() {
    return cursorCycleImage(AssetCatalog::application());
}

ImageRef cursorCycleImage(AssetCatalog& catalog) {
    ImageRef image = catalog.image("cursor-cycle");
    // An empty image counts as missing, so the returned one is non-null and has content.
    if (!image || image->isEmpty())
        fatalError("The application has no image named \"cursor-cycle\"");
    return image;
}

void CursorButtonCell::highlight(bool flag, const Rect&, View& view) {
    if (view.wantsLayer)
        view.layer.opacity = flag ? 0.5 : 1.0;
}

CursorButton::CursorButton(Rect frame, ImageRef image, std::shared_ptr<Cell> cell)
    : Button(frame, std::move(cell)), cursorImage_(std::move(image)) {
    // Built from the members, since the image parameter has already been moved from.
    cursor_ = std::make_shared<Cursor>(cursorImage_, hotSpot_);
}

void CursorButton::setCursorImage(ImageRef image) {
    cursorImage_ = std::move(image);
    cursor_ = std::make_shared<Cursor>(cursorImage_, hotSpot_);
}

const CursorRef& CursorButton::cursor() {
    if (!cursor_)
        cursor_ = std::make_shared<Cursor>(cursorImage_, hotSpot_);
    return cursor_;
}

void CursorButton::updateTrackingAreas() {
    Button::updateTrackingAreas();
    // Without this removal each update would leave one more area behind, and one entry of the
    // mouse could be reported several times.
    if (trackingArea_)
        removeTrackingArea(trackingArea_);
    // shared_from_this needs a shared_ptr to own the button already, so this must not run from the
    // constructor.
    trackingArea_ = std::make_shared<TrackingArea>(bounds(), TrackingArea::mouseEnteredAndExited | TrackingArea::activeAlways,
                                                   shared_from_this(), std::any{});
    addTrackingArea(trackingArea_);
}

void CursorButton::mouseEntered(const Event& event) {
    Button::mouseEntered(event);
    // Balanced by the pop in mouseExited; an override of either must keep the pair matched.
    Application::shared().pushCursor(cursor());
}

void CursorButton::mouseExited(const Event& event) {
    Button::mouseExited(event);
    Application::shared().popCursor();
}

void PopUpCyclingButtonCell::drawImage(const ImageRef& image, const Rect& frame, View&) {
    drawCellImage(*this, image, frame, isHighlighted ? 0.5 : 1.0);
}

PopUpCyclingButton::PopUpCyclingButton(Rect frame, ImageRef image) : CursorButton(frame, std::move(image)) {
    Detail::addPopUpButtonActions();
    setImagePosition(ButtonCell::imageTrailing);
}

bool PopUpCyclingButton::sendAction(std::string_view, const std::shared_ptr<Object>& to) {
    // A null target fails the cast as well and gives false.
    if (!std::dynamic_pointer_cast<PopUpButton>(to))
        return false;
    // Shift is read when the action is sent, so sending from code obeys the key too.
    const bool shift = (Application::shared().modifierFlags() & Event::shift) != 0;
    // The qualified call reaches the base version; unqualified it would call this override again
    // without end.
    return CursorButton::sendAction(shift ? "selectPreviousItem:" : "selectNextItem:", to);
}

void DarkHighlightButtonCell::drawImage(const ImageRef& image, const Rect& frame, View&) {
    // The condition covers both flags, so pressed and disabled together still give 0.5.
    drawCellImage(*this, image, frame, isHighlighted || !isEnabled ? 0.5 : 1.0);
}

void DarkHighlightButton::resetCursorRects() {
    Button::resetCursorRects();
    // customCursor is read here, so a newly assigned one takes effect at the next reset.
    addCursorRect(bounds(), customCursor);
}

} // namespace Quenda
