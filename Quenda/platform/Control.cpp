#include "Quenda/platform/Control.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Window.hpp"

namespace Quenda::Platform {

Control::Control(Rect frame, std::shared_ptr<Cell> cell) : View(frame), cell_(cell ? std::move(cell) : std::make_shared<Cell>()) {}

void Control::setCell(std::shared_ptr<Cell> cell) {
    if (cell)
        cell_ = std::move(cell);
}

bool Control::sendAction() {
    if (action.empty())
        return false;
    return Application::shared().sendAction(action, target(), this);
}

std::shared_ptr<FieldEditor> TextField::currentEditor() const {
    auto editor = editor_.lock();
    if (!editor || editor->editedField.lock().get() != this)
        return nullptr;
    return editor;
}

bool TextField::beginEditing() {
    const WindowRef w = window();
    if (!w || !(isEditable || isSelectable))
        return false;
    const auto editor = w->fieldEditor(true);
    editor->editedField = std::static_pointer_cast<View>(shared_from_this());
    editor_ = editor;
    editor->setNextResponder(std::static_pointer_cast<Responder>(shared_from_this()));
    if (!w->makeFirstResponder(editor)) {
        endEditing();
        return false;
    }
    return true;
}

void TextField::endEditing() {
    if (auto editor = editor_.lock(); editor && editor->editedField.lock().get() == this)
        editor->editedField.reset();
    editor_.reset();
}

void ImageView::draw(const Rect&) {
    if (const ImageRef& shown = image())
        shown->draw(bounds(), {}, CompositingOperation::sourceOver, 1, true, {});
}

} // namespace Quenda::Platform
