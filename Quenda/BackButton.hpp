#pragma once

// A navigation back arrow of the button family that hides itself when
// faded out completely and shows itself again when faded in.
//
//   auto back = std::make_shared<BackButton>(Rect{{0, 0}, {20, 20}});
//   back->setAlphaValue(0);      // hidden
//   back->setAlphaValue(0.01);   // shown again

#include "Quenda/StyledButton.hpp"

namespace Quenda {

class BackButtonCell : public StyledButtonCell {
public:
    // Shadowless square bezel, a toggle.
    BackButtonCell();
    // One shared back-button style.
    [[nodiscard]] static std::shared_ptr<ButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override { return classStyle(); }
};

class BackButton : public StyledButton {
public:
    explicit BackButton(Rect frame = {}, std::optional<double> fixedWidth = std::nullopt)
        : StyledButton(frame, fixedWidth, std::make_shared<BackButtonCell>()) {}

    // Stores the alpha; above 0 shows a hidden button, exactly 0 hides it.
    void setAlphaValue(double alpha) override;
    // Top 6, left 5, bottom 4, right 4.
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override { return {6, 5, 4, 4}; }
};

} // namespace Quenda
