#pragma once

// A table view: a control that takes key presses and releases; the
// platform's own handling of them is counted (the headless platform moves
// no selection).
//
//   auto table = View::make<TableView>(Rect{{0, 0}, {200, 100}});
//   table->keyUp(event);

#include "Quenda/platform/Control.hpp"

namespace Quenda::Platform {

class TableView : public Control {
public:
    using Control::Control;
    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    // How many presses and releases the platform's handling took.
    [[nodiscard]] int handledKeyDowns() const noexcept { return keyDowns_; }
    [[nodiscard]] int handledKeyUps() const noexcept { return keyUps_; }

private:
    int keyDowns_ = 0;
    int keyUps_ = 0;
};

} // namespace Quenda::Platform
