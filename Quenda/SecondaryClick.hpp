#pragma once

// The secondary click of the kit's buttons: a right mouse-down, or a left
// mouse-down with Control held, which highlights the control while it acts.
//
//   if (handleSecondaryClick(*button, event, [&] { menu->popUp(...); })) return;

#include "Quenda/platform/Control.hpp"

#include <functional>

namespace Quenda {

[[nodiscard]] bool isSecondaryClick(const Platform::Event& event) noexcept;

// For a secondary click: highlights the control, acts, removes the
// highlight and answers true. Any other event: false, nothing done.
bool handleSecondaryClick(Platform::Control& control, const Platform::Event& event, const std::function<void()>& act);

} // namespace Quenda
