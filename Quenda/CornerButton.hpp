#pragma once

// A square-bezel button of the button family that, given an alternate
// menu, pops that menu up below itself on a single click, a right click or
// a control click instead of acting as a plain button.
//
//   auto corner = std::make_shared<CornerButton>(Rect{{0, 0}, {24, 24}});
//   corner->alternateMenu = menu;
//   corner->mouseDown(click);     // the menu at (0, 28), no action sent

#include "Quenda/StyledButton.hpp"
#include "Quenda/platform/Menu.hpp"

namespace Quenda {

class CornerButtonCell : public StyledButtonCell {
public:
    // Shadowless square bezel, momentary change.
    CornerButtonCell();
    // One shared corner-button style (no edge insets).
    [[nodiscard]] static std::shared_ptr<ButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override { return classStyle(); }
};

class CornerButton : public StyledButton {
public:
    explicit CornerButton(Rect frame = {}) : StyledButton(frame, std::nullopt, std::make_shared<CornerButtonCell>()) {}

    Platform::MenuRef alternateMenu;

    // A right mouse-down or a control-click: highlighted, the menu popped
    // up, highlight removed; true. Any other event: false.
    virtual bool handleSecondaryClick(const Platform::Event& event);
    // A single click inside pops the menu; else the secondary click, else
    // the platform's tracking and action.
    void mouseDown(const Platform::Event& event) override;
    void rightMouseDown(const Platform::Event& event) override;

private:
    void popUpMenu();
};

} // namespace Quenda
