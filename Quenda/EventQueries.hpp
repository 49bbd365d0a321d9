#pragma once

// Questions about mouse events: whether an event asks for a context menu
// (a right-button press, or a left-button press with Control), and which
// mouse buttons the application sees pressed.

#include "Quenda/platform/Event.hpp"

namespace Quenda {

[[nodiscard]] bool isContextClick(const Platform::Event& event) noexcept;
[[nodiscard]] bool isLeftMouseButtonPressed();
[[nodiscard]] bool isRightMouseButtonPressed();

} // namespace Quenda
