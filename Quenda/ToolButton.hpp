#pragma once

// An image-only toggle of the button family with an optional more
// indicator and a second action, sent on press-and-hold (no release within
// the double-click interval), a right click or a control click.
//
//   auto tool = std::make_shared<ToolButton>(Rect{{0, 0}, {24, 24}});
//   tool->secondaryAction = "showOptions:";
//   tool->mouseDown(press);     // held: only "showOptions:"; released in time: the primary action

#include "Quenda/StyledButton.hpp"

#include <string>

namespace Quenda {

class ToolButtonCell : public StyledButtonCell {
public:
    // One shared tool-button style.
    [[nodiscard]] static std::shared_ptr<ButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override { return classStyle(); }

    bool showMoreIcon = false;
    // The base bezel, then the more indicator over the whole frame.
    void drawBezel(const Rect& frame, Platform::View& view) override;
};

class ToolButton : public StyledButton {
public:
    explicit ToolButton(Rect frame = {});

    // No highlight mask, regular square bezel, a toggle, image only,
    // unscaled.
    void setUp() override;

    [[nodiscard]] bool showMoreIcon() const noexcept { return showMoreIcon_; }
    // Stored here and in a tool-button cell; drawn again.
    void setShowMoreIcon(bool show);
    // None: the responder chain.
    [[nodiscard]] std::shared_ptr<Platform::Object> secondaryTarget() const { return secondaryTarget_.lock(); }
    void setSecondaryTarget(const std::shared_ptr<Platform::Object>& target) { secondaryTarget_ = target; }
    // Empty: none.
    std::string secondaryAction;

    // A right mouse-down or a control-click: highlighted, the secondary
    // action sent, highlight removed; true. Any other event: false.
    virtual bool handleSecondaryClick(const Platform::Event& event);
    void mouseDown(const Platform::Event& event) override;
    void rightMouseDown(const Platform::Event& event) override;
    // The base size, as large as the state's bezel image when bordered.
    [[nodiscard]] Size intrinsicContentSize() const override;

private:
    void sendSecondaryAction();
    bool showMoreIcon_ = false;
    std::weak_ptr<Platform::Object> secondaryTarget_;
};

} // namespace Quenda
