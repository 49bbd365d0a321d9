/*
 * Builds sheet windows and routes the cancel action to the parent window, which ends the sheet;
 * other actions go to the base class.
 */
#include "Quenda/SheetWindow.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"

namespace Quenda {

std::shared_ptr<SheetWindow> SheetWindow::make(Size contentSize) {
    Platform::requireMainThread("SheetWindow.init(contentSize:)");
    auto window = std::make_shared<SheetWindow>(Rect{{0, 0}, contentSize}, resizable | fullSizeContentView);
    window->backingType = 2;
    window->isDeferred = true;
    window->preventsApplicationTerminationWhenModal = false;
    window->appearance = Platform::Application::shared().effectiveAppearance;
    return window;
}

// Must name the same action that perform() handles itself, or a sender that asks first would not
// offer it.
bool SheetWindow::respondsTo(std::string_view action) const {
    return action == "cancelOperation:" || Platform::Window::respondsTo(action);
}

bool SheetWindow::perform(std::string_view action, Platform::Object* sender) {
    if (action != "cancelOperation:")
        return Platform::Window::perform(action, sender);
    Platform::requireMainThread("SheetWindow.cancelOperation(_:)");
    // The parent is held weakly, so lock() is empty when there is none or it is gone; the action
    // still counts as handled.
    if (const auto parent = sheetParent.lock())
        parent->endSheet(std::static_pointer_cast<Platform::Window>(shared_from_this()));
    return true;
}

} // namespace Quenda
