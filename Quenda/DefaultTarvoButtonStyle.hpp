#pragma once

// The two button styles of declarative buttons, each answering the look of
// a button's body for its pressed flag: the font, the foreground colour
// with its opacity, the height, the background image and the horizontal
// padding that the modifier chain applies to the label, in that order.
//
//   DefaultTarvoButtonStyle style;
//   style.isEnabled = false;
//   ButtonAppearance look = style.makeBody(true);   // "Grey 50%" at 0.5 on "qui-button-down"

#include "Quenda/Color.hpp"
#include "Quenda/platform/Font.hpp"
#include "Quenda/platform/Image.hpp"

namespace Quenda {

enum class FontDesign { standard, rounded };

struct ButtonAppearance {
    Platform::FontRef font;
    FontDesign design = FontDesign::standard;
    Color foregroundColor;
    double foregroundOpacity = 1;
    // Height fixed, width left open, centred.
    double height = 24;
    // The background image value, centred.
    const Platform::Image* background = nullptr;
    // On the leading and trailing edges.
    double horizontalPadding = -2;
};

struct DefaultTarvoButtonStyle {
    // The enabled flag of the view's environment (true outside a view
    // hierarchy).
    bool isEnabled = true;
    // System font 11 regular; the control's highlighted text colour while
    // pressed, else its text colour, at half opacity when disabled.
    [[nodiscard]] ButtonAppearance makeBody(bool isPressed) const;
};

struct DravikButtonStyle {
    // System font 12 bold rounded; ignores enabling.
    [[nodiscard]] ButtonAppearance makeBody(bool isPressed) const;
};

} // namespace Quenda
