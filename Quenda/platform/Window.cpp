/*
 * Ties a window's frame, content view, first responder and sheets together, and lets its field
 * editor type into a text field. Mouse events pass from sendEvent through the content view's hit
 * test to the view found. Size flows both ways: setContentView fits the view to the window, while
 * setContentSize fits the frame to the content. Several methods call shared_from_this, so a window
 * must already be owned by a shared_ptr, as make arranges.
 */
#include "Quenda/platform/Window.hpp"

#include <algorithm>

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Control.hpp"

namespace Quenda::Platform {

WindowRef Window::make(Rect frame, std::uint64_t styleMask) {
    return std::make_shared<Window>(frame, styleMask);
}

WindowRef Window::make(const std::shared_ptr<ViewController>& contentViewController) {
    auto window = make({}, titled | closable | miniaturizable | resizable);
    // Comes after construction because setContentView calls shared_from_this, which would throw
    // inside a constructor.
    window->adoptContentViewController(contentViewController);
    return window;
}

void Window::adoptContentViewController(const std::shared_ptr<ViewController>& controller) {
    contentViewController = controller;
    if (!controller)
        return;
    const ViewRef content = controller->view();
    // Read before setContentView, which resizes the view to the window's layout rectangle; for a
    // window fresh from make that is 0 by 0, and the view's own size would be lost.
    const Size size = content ? content->frame().size : Size{};
    setContentView(content);
    // The controller's view keeps its size below the title bar.
    setContentSize(size);
}

double Window::titlebarInset() const noexcept {
    return (styleMask & titled) != 0 && (styleMask & fullSizeContentView) == 0 ? titlebarThickness : 0;
}

Rect Window::contentRectForFrameRect(const Rect& frameRect) const {
    // Clamped so a frame shorter than the title bar gives an empty content area: height 20 less 28
    // becomes 0, not -8.
    const double height = std::max(0.0, frameRect.size.height - titlebarInset());
    return {frameRect.origin, {frameRect.size.width, height}};
}

void Window::setContentSize(Size size) {
    // For a titled window, content of 400 by 300 makes a frame of 400 by 328; with
    // fullSizeContentView the frame stays 400 by 300.
    frame.size = {size.width, size.height + titlebarInset()};
    if (contentView_)
        contentView_->setFrame({{0, 0}, size});
}

void Window::beginSheet(const WindowRef& sheet) {
    if (!sheet)
        return;
    // Both links are weak, so neither window keeps the other alive.
    sheet->sheetParent = std::static_pointer_cast<Window>(shared_from_this());
    attachedSheet_ = sheet;
}

void Window::endSheet(const WindowRef& sheet) {
    // Only the sheet attached now can be ended; for another window nothing changes, its parent
    // link and visibility included.
    if (!sheet || attachedSheet_.lock() != sheet)
        return;
    attachedSheet_.reset();
    sheet->sheetParent.reset();
    sheet->isVisible = false;
}

void Window::animateFrameOrigin(Point origin) {
    if (animations.contains("frameOrigin"))
        runAnimations_.push_back("frameOrigin");
    frame.origin = origin;
}

double Window::backingScaleFactor() const {
    return screen && screen->backingScaleFactor > 0 ? screen->backingScaleFactor : backingScale_;
}

void FieldEditor::insertText(std::string_view text) {
    const auto field = std::dynamic_pointer_cast<TextField>(editedField.lock());
    if (!field)
        return;
    // The field holds the joined text before textDidChange runs, so a handler that reads it sees
    // the new value.
    field->setStringValue(field->stringValue() + std::string(text));
    field->textDidChange();
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::makeKeyWindow() {
    if (canBecomeKeyWindow())
        Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

void Window::sendEvent(const Event& event) {
    switch (event.type) {
    case Event::leftMouseDown:
    case Event::leftMouseUp:
    case Event::leftMouseDragged:
    case Event::rightMouseDown:
    case Event::scrollWheel:
        break;
    default:
        return;
    }
    if (!contentView_)
        return;
    // hitTest gets its point in the coordinates of the content view's superview; without one,
    // window coordinates serve unchanged.
    const Point p = contentView_->superview() ? contentView_->superview()->convert(event.locationInWindow, nullptr)
                                              : event.locationInWindow;
    if (const ViewRef hit = contentView_->hitTest(p))
        hit->handleMouseEvent(event);
}

void Window::setContentView(const ViewRef& view) {
    // The old view leaves before the new one joins. Setting the same view again therefore still
    // ends with it in the window.
    if (contentView_)
        contentView_->setWindow(nullptr);
    contentView_ = view;
    if (!view)
        return;
    view->removeFromSuperview();
    view->setFrame(contentLayoutRect());
    view->setWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::makeFirstResponder(const ResponderRef& responder) {
    ResponderRef target = responder ? responder : std::static_pointer_cast<Responder>(shared_from_this());
    // Tests the argument, not the target, so the window standing in for null skips this check.
    if (responder && !responder->acceptsFirstResponder())
        return false;
    if (auto field = std::dynamic_pointer_cast<TextField>(target)) {
        // A field being edited, or one that starts now, ends the call here without a signal from
        // this method. If editing can't begin, the field itself becomes first responder below.
        if (field->currentEditor() || field->beginEditing())
            return true;
    }
    if (firstResponder_.lock() == target)
        return true;
    // Editing ends when the field editor gives up first responder.
    if (auto editor = std::dynamic_pointer_cast<FieldEditor>(firstResponder_.lock())) {
        if (auto field = std::dynamic_pointer_cast<TextField>(editor->editedField.lock()))
            field->endEditing();
    }
    // Stored before sending, so a subscriber that calls firstResponder() gets the new one.
    firstResponder_ = target;
    firstResponderChanged_->send(target);
    return true;
}

std::shared_ptr<FieldEditor> Window::fieldEditor(bool create) {
    if (!fieldEditor_ && create)
        fieldEditor_ = View::make<FieldEditor>();
    return fieldEditor_;
}

} // namespace Quenda::Platform
