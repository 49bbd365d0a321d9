#pragma once

// The window class of sheets: it always accepts key focus, also without a
// border, and cancelling (Escape, Command-period) ends the sheet it is
// attached as; unattached, cancelling does nothing.
//
//   auto sheet = SheetWindow::make({480, 320});
//   parent->beginSheet(sheet);
//   sheet->tryToPerform("cancelOperation:", nullptr);   // ends the sheet

#include "Quenda/platform/Window.hpp"

#include <memory>

namespace Quenda {

class SheetWindow : public Platform::Window {
public:
    using Platform::Window::Window;

    // A window for the content size at (0, 0): resizable with full-size
    // content (0x8008), buffered backing (2), deferred, not keeping the
    // application from terminating while modal, in the application's
    // appearance.
    [[nodiscard]] static std::shared_ptr<SheetWindow> make(Size contentSize);

    [[nodiscard]] bool canBecomeKeyWindow() const override { return true; }
    [[nodiscard]] bool respondsTo(std::string_view action) const override;
    bool perform(std::string_view action, Platform::Object* sender) override;
};

} // namespace Quenda
