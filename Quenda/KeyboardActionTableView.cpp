/*
 * Lets a key release send the table's action: the base class handles the event first, then early
 * returns drop events without a special key, keys outside the trigger list and tables without an
 * action.
 */
#include "Quenda/KeyboardActionTableView.hpp"

#include "Quenda/platform/MainThread.hpp"

#include <algorithm>

namespace Quenda {

using namespace Platform;

void KeyboardActionTableView::keyUp(const Event& event) {
    requireMainThread("KeyboardActionTableView.keyUp");
    TableView::keyUp(event);
    const auto key = event.specialKey();
    if (!key)
        return;
    if (std::find(keyboardActionTriggers.begin(), keyboardActionTriggers.end(), *key) == keyboardActionTriggers.end())
        return;
    // Without an action the platform sends nothing.
    if (!keyboardAction_)
        return;
    (void)sendAction(*keyboardAction_, target());
}

} // namespace Quenda
