#pragma once

// What hosted content knows of its window: the window whose content holds
// it, weakly (absent before the window exists and after it goes). Observers
// hear a write only when it changes the window (object equality).
//
//   auto state = std::make_shared<WindowState>();
//   state->registrar().observe("parentWindow", [](auto phase) { ... });
//   state->setParentWindow(window);

#include "Quenda/ObservationRegistrar.hpp"
#include "Quenda/platform/Window.hpp"

#include <memory>

namespace Quenda {

class WindowState {
public:
    [[nodiscard]] Platform::WindowRef parentWindow() const;
    void setParentWindow(const Platform::WindowRef& window);
    [[nodiscard]] ObservationRegistrar& registrar() noexcept { return registrar_; }

private:
    std::weak_ptr<Platform::Window> parentWindow_;
    ObservationRegistrar registrar_;
};

} // namespace Quenda
