#include "Quenda/platform/Window.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Control.hpp"

namespace Quenda::Platform {

WindowRef Window::make(Rect frame, std::uint64_t styleMask) {
    return std::make_shared<Window>(frame, styleMask);
}

double Window::backingScaleFactor() const {
    return screen && screen->backingScaleFactor > 0 ? screen->backingScaleFactor : backingScale_;
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::setContentView(const ViewRef& view) {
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
    if (responder && !responder->acceptsFirstResponder())
        return false;
    if (auto field = std::dynamic_pointer_cast<TextField>(target)) {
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
