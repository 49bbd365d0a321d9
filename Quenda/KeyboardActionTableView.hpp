#pragma once

// A plain table view whose keyboard triggers an action: releasing Return
// or the keypad Enter key sends the chosen action to the table's target,
// the keyboard's counterpart of a double click.
//
//   auto table = View::make<KeyboardActionTableView>(Rect{{0, 0}, {200, 100}});
//   table->setTarget(controller);
//   table->setKeyboardAction("open:");

#include "Quenda/platform/Event.hpp"
#include "Quenda/platform/TableView.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Quenda {

class KeyboardActionTableView : public Platform::TableView {
public:
    using TableView::TableView;

    // The keys whose release sends the action: Return, then Enter.
    std::vector<char16_t> keyboardActionTriggers{Platform::Event::carriageReturn, Platform::Event::enter};

    [[nodiscard]] virtual const std::optional<std::string>& keyboardAction() const { return keyboardAction_; }
    virtual void setKeyboardAction(std::optional<std::string> action) { keyboardAction_ = std::move(action); }

    // The platform's handling, then, for a trigger key, the action to the
    // target.
    void keyUp(const Platform::Event& event) override;

private:
    std::optional<std::string> keyboardAction_;
};

} // namespace Quenda
