/*
 * Steps a pop-up button's selection over usable items and controls which title and marks it shows.
 * Both walks read the items and the selected index, pick a target and pass it to one helper that
 * selects and sends the action. The same walks are registered as named action methods, from a
 * static initialiser here and again from populate, with a once flag keeping the registration
 * single.
 */
#include "Quenda/PopUpButtonPresentation.hpp"

#include <algorithm>
#include <mutex>

namespace Quenda {

namespace {

bool usable(const Platform::MenuItem& item) {
    return item.isEnabled && !item.isSeparatorItem();
}

void choose(Platform::PopUpButton& button, std::ptrdiff_t index) {
    // Selection comes first so that the action's receiver reads the new item.
    button.selectItem(index);
    button.sendAction();
}

// Pop-up buttons perform the walks by name wherever this kit is linked in.
[[maybe_unused]] const bool actionsAdded = [] {
    Detail::addPopUpButtonActions();
    return true;
}();

} // namespace

void Detail::addPopUpButtonActions() {
    static std::once_flag once;
    std::call_once(once, [] {
        Platform::PopUpButton::addActionMethod("selectNextItem:",
                                               [](Platform::PopUpButton& b, Platform::Object*) { selectNextItem(b); });
        Platform::PopUpButton::addActionMethod(
            "selectPreviousItem:", [](Platform::PopUpButton& b, Platform::Object*) { selectPreviousItem(b); });
    });
}

void showTitle(Platform::PopUpButton& button, const std::string& title, bool usesItemFromMenu,
               const std::vector<std::string>& markedTitles) {
    const auto cell = button.popUpCell();
    if (!cell)
        return;
    cell->usesItemFromMenu = usesItemFromMenu;
    if (!usesItemFromMenu) {
        // The shown item is separate from the menu, so any title can appear without being a
        // choice; it is disabled for the same reason.
        auto shown = Platform::MenuItem::make(title, {}, {});
        shown->isEnabled = false;
        cell->menuItem = shown;
    } else {
        button.selectItemWithTitle(title);
        cell->menuItem = button.selectedItem();
    }
    const Platform::MenuItemRef selected = button.selectedItem();
    for (const auto& item : button.itemArray()) {
        // Marked titles are tested first, so a marked item turns mixed even when it is the
        // selected one.
        if (std::ranges::find(markedTitles, item->title) != markedTitles.end())
            item->state = -1;
        else if (usesItemFromMenu && selected && selected->title == item->title)
            continue;
        else
            item->state = 0;
    }
}

void selectNextItem(Platform::PopUpButton& button) {
    Platform::requireMainThread("selectNextItem:");
    const auto items = button.itemArray();
    const auto count = static_cast<std::ptrdiff_t>(items.size());
    const std::ptrdiff_t selected = button.indexOfSelectedItem();
    // With four items and index 1 selected the walk starts at 2; with index 3 it starts at 4, the
    // loop does not run and item 0 is chosen.
    const std::ptrdiff_t start = selected < 0 ? 0 : std::min(selected + 1, count);
    // An empty menu gives -1, and the action is still sent.
    std::ptrdiff_t chosen = count > 0 ? 0 : -1;
    for (std::ptrdiff_t i = start; i < count; ++i) {
        Platform::requireMainThread("selectNextItem:");
        if (usable(*items[static_cast<std::size_t>(i)])) {
            chosen = i;
            break;
        }
    }
    choose(button, chosen);
}

void selectPreviousItem(Platform::PopUpButton& button) {
    Platform::requireMainThread("selectPreviousItem:");
    const auto items = button.itemArray();
    const auto count = static_cast<std::ptrdiff_t>(items.size());
    const std::ptrdiff_t selected = button.indexOfSelectedItem();
    // With nothing selected the walk starts from the end.
    const std::ptrdiff_t start = (selected < 0 ? count : selected) - 1;
    // With index 0 selected the start is -1, so the loop is skipped and the last item stays
    // chosen; for an empty menu this is -1.
    std::ptrdiff_t chosen = count - 1;
    for (std::ptrdiff_t i = start; i >= 0; --i) {
        Platform::requireMainThread("selectPreviousItem:");
        if (usable(*items[static_cast<std::size_t>(i)])) {
            chosen = i;
            break;
        }
    }
    choose(button, chosen);
}

} // namespace Quenda
