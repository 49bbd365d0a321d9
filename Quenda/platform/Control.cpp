/*
 * Carries user input from controls to their cells and on to actions and text editing. A press is
 * tracked in a loop over the application's queued events, and a release inside advances the cell's
 * state and sends the action. Text fields borrow their window's field editor: beginEditing() links
 * field and editor both ways, currentEditor() trusts the link only while both sides agree, and
 * endEditing() undoes it and tells the delegate.
 */
#include "Quenda/platform/Control.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Window.hpp"

#include <cmath>
#include <limits>

namespace Quenda::Platform {

// A missing cell is replaced by a plain one, and setCell ignores null, so the other methods use
// cell_ without a check.
Control::Control(Rect frame, std::shared_ptr<Cell> cell) : View(frame), cell_(cell ? std::move(cell) : std::make_shared<Cell>()) {}

void Control::setCell(std::shared_ptr<Cell> cell) {
    if (cell)
        cell_ = std::move(cell);
}

void Control::draw(const Rect& dirtyRect) {
    View::draw(dirtyRect);
    // Set again at every draw, since setCell does not link a new cell to its view.
    // shared_from_this() needs the control to be owned by a shared_ptr.
    cell_->controlView = std::static_pointer_cast<View>(shared_from_this());
    cell_->drawWithFrame(bounds(), *this);
}

void Control::highlight(bool flag) {
    cell_->highlight(flag, bounds(), *this);
    needsDisplay = true;
}

void Control::trackMouse(const Event& event) {
    if (!isEnabled())
        return;
    // Keeps the last known position: if no event is queued, the loop is skipped and the press
    // counts as released where it began.
    bool inside = boundsContain(event.locationInWindow);
    highlight(inside);
    Application& application = Application::shared();
    while (auto next = application.nextEvent(Event::maskOf(Event::leftMouseUp) | Event::maskOf(Event::leftMouseDragged))) {
        inside = boundsContain(next->locationInWindow);
        highlight(inside);
        if (next->type == Event::leftMouseUp)
            break;
    }
    highlight(false);
    if (!inside)
        return;
    // The state advances before the action goes out, so the target already reads the new one.
    cell_->state = cell_->nextState();
    sendAction();
}

// Defines a getter and setter pair that forwards to the button cell; with another kind of cell the
// getter gives the fallback and the setter does nothing.
#define QUENDA_BUTTON_SETTING(Type, getter, setter, field, fallback) \
    Type Button::getter() const {                                    \
        const auto c = buttonCell();                                 \
        return c ? c->field : fallback;                              \
    }                                                                \
    void Button::setter(Type value) {                                \
        if (const auto c = buttonCell())                             \
            c->field = std::move(value);                             \
    }

QUENDA_BUTTON_SETTING(int, bezelStyle, setBezelStyle, bezelStyle, ButtonCell::rounded)
QUENDA_BUTTON_SETTING(int, imagePosition, setImagePosition, imagePosition, ButtonCell::noImage)
QUENDA_BUTTON_SETTING(int, imageScaling, setImageScaling, imageScaling, ButtonCell::scaleProportionallyDown)
QUENDA_BUTTON_SETTING(ImageRef, alternateImage, setAlternateImage, alternateImage, nullptr)
#undef QUENDA_BUTTON_SETTING

int Button::buttonType() const {
    const auto c = buttonCell();
    return c ? c->buttonType() : ButtonCell::momentaryLight;
}

void Button::setButtonType(int type) {
    if (const auto c = buttonCell())
        c->setButtonType(type);
}

namespace {

// Casting a double outside the integer's range is undefined, so such values are clamped first. For
// 32 bits, -2.7 gives -2 and 3e9 gives 2147483647.
template <typename Integer>
[[nodiscard]] Integer truncatedSaturating(double value) noexcept {
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // The limits as doubles: the lowest is exact, the highest one past.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    // The 64-bit maximum has no exact double, but one past it is a power of two and does, hence
    // the test with >= against this bound.
    constexpr double beyond = -lowest;
    if (t < lowest)
        return std::numeric_limits<Integer>::min();
    if (t >= beyond)
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(t);
}

} // namespace

void Control::sizeToFit() {
    const Size size = cell_->cellSize();
    // A negative width or height means the cell has no size to offer, and the frame then stays as
    // it is.
    if (size.width >= 0 && size.height >= 0)
        setFrame({frame().origin, size});
}

std::int32_t Control::intValue() const {
    return truncatedSaturating<std::int32_t>(doubleValue());
}

std::int64_t Control::integerValue() const {
    return truncatedSaturating<std::int64_t>(doubleValue());
}

bool Control::sendAction() {
    if (action.empty())
        return false;
    // The target is held weakly, so one that has gone away is passed on as none.
    return sendAction(action, target());
}

bool Control::sendAction(std::string_view name, const std::shared_ptr<Object>& to) {
    return Application::shared().sendAction(name, to, this);
}

std::shared_ptr<FieldEditor> TextField::currentEditor() const {
    auto editor = editor_.lock();
    // A window's editor can move on to another field while editor_ here still points to it, so the
    // editor's own record decides.
    if (!editor || editor->editedField.lock().get() != this)
        return nullptr;
    return editor;
}

bool TextField::beginEditing() {
    const WindowRef w = window();
    if (!w || !(isEditable || isSelectable))
        return false;
    const auto editor = w->fieldEditor(true);
    // The editor leaves the field it edits first, as a first responder
    // that resigns.
    if (w->firstResponder() == editor && editor->editedField.lock().get() != this)
        (void)w->makeFirstResponder(nullptr);
    // Both links are in place before the editor is asked to become first responder, so
    // currentEditor() already answers during that change.
    editor->editedField = std::static_pointer_cast<View>(shared_from_this());
    editor_ = editor;
    editor->setNextResponder(std::static_pointer_cast<Responder>(shared_from_this()));
    if (!w->makeFirstResponder(editor)) {
        // The editor was refused, so the links just made are cleared again.
        endEditing();
        return false;
    }
    // The editor goes over the cell with all of the text selected.
    cell()->selectWithFrame(bounds(), *this, *editor, 0, stringValue().size());
    return true;
}

void TextFieldDelegate::controlTextDidChange(Object*) {}

void TextFieldDelegate::controlTextDidEndEditing(Object*) {}

void TextField::textDidChange() {
    if (textDidChangeHandler)
        textDidChangeHandler(*this);
    if (const auto told = delegate.lock())
        told->controlTextDidChange(this);
}

void TextField::mouseDown(const Event&) {
    if (const WindowRef w = window())
        (void)w->makeFirstResponder(std::static_pointer_cast<Responder>(shared_from_this()));
}

void TextField::endEditing() {
    bool wasEditing = false;
    // Only the field the editor currently names may release it; a field that lost the editor to
    // another just drops its own pointer.
    if (auto editor = editor_.lock(); editor && editor->editedField.lock().get() == this) {
        editor->editedField.reset();
        wasEditing = true;
    }
    editor_.reset();
    if (!wasEditing)
        return;
    // By now both links are cleared, so currentEditor() gives none inside the delegate's call, and
    // a repeated endEditing() returns early without telling it twice.
    if (const auto told = delegate.lock())
        told->controlTextDidEndEditing(this);
}

// Draws the image straight into the bounds in place of Control's drawing, so the cell's
// drawWithFrame is not called; without an image nothing is drawn.
void ImageView::draw(const Rect&) {
    if (const ImageRef& shown = image())
        shown->draw(bounds(), {}, CompositingOperation::sourceOver, 1, true, {});
}

} // namespace Quenda::Platform
