/*
 * Ties a menu to a button and shows it through a responder action. setContextMenu stores the menu
 * on the button under a private key, and the action's handler passes its sender to
 * popUpContextMenuForButton, which looks the menu up again through contextMenu.
 */
#include "Quenda/PopUpContextMenu.hpp"

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Responder.hpp"

#include <mutex>

namespace Quenda {

namespace {

// The address is the key, not the character stored there, so no other object's address can match
// it.
const void* menuKey() noexcept {
    static const char key = 0;
    return &key;
}

void addAction() {
    // Both the static initialiser below and setContextMenu call this; the flag keeps the
    // registration to one, whichever comes first.
    static std::once_flag once;
    std::call_once(once, [] {
        Platform::Responder::addActionMethod("popUpContextMenuForButton:",
                                             [](Platform::Responder&, Platform::Object* sender) {
                                                 (void)popUpContextMenuForButton(sender);
                                             });
    });
}

[[maybe_unused]] const bool actionAdded = [] {
    addAction();
    return true;
}();

} // namespace

Platform::MenuRef contextMenu(const Platform::Object& button) {
    auto& held = const_cast<Platform::Object&>(button);
    const auto* menu = held.associatedValue<Platform::MenuRef>(menuKey());
    return menu ? *menu : nullptr;
}

void setContextMenu(Platform::Object& button, Platform::MenuRef menu) {
    addAction();
    // A null menu is stored as an empty any, not as an any that holds a null pointer.
    button.setAssociatedValue(menuKey(), menu ? std::any(std::move(menu)) : std::any());
}

bool popUpContextMenuForButton(Platform::Object* sender) {
    Platform::requireMainThread("popUpContextMenuForButton:");
    auto* button = dynamic_cast<Platform::Button*>(sender);
    if (!button)
        return false;
    const Platform::MenuRef menu = contextMenu(*button);
    if (!menu)
        return false;
    const Rect& bounds = button->bounds();
    // shared_from_this needs a button already owned by a shared_ptr. Bounds from (0, 0) to (80,
    // 20) give the point (0, 20).
    return menu->popUp(nullptr, {bounds.minX(), bounds.maxY()},
                       std::static_pointer_cast<Platform::View>(button->shared_from_this()));
}

} // namespace Quenda
