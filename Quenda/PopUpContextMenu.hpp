#pragma once

// "popUpContextMenuForButton:", an action every responder performs: the
// sending button's menu pops up at the bottom-left corner of its bounds
// (min x, max y), in its coordinates, with no item under the pointer.
// Nothing for a sender that is no button with a menu.
//
//   button->action = "popUpContextMenuForButton:";    // target: any responder

#include "Quenda/platform/Menu.hpp"
#include "Quenda/platform/Object.hpp"

namespace Quenda {

// The menu a button shows this way.
[[nodiscard]] Platform::MenuRef contextMenu(const Platform::Object& button);
void setContextMenu(Platform::Object& button, Platform::MenuRef menu);

// Pops up the button's menu; false when it has none.
bool popUpContextMenuForButton(Platform::Object* sender);

} // namespace Quenda
