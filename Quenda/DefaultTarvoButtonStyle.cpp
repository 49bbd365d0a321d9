/*
 * Fills a ButtonAppearance from the pressed flag, with both styles sharing the helpers that pick
 * the text colour and background; fields left unassigned keep the struct's defaults, such as
 * height 24.
 */
#include "Quenda/DefaultTarvoButtonStyle.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/Styles.hpp"

namespace Quenda {

namespace {

[[nodiscard]] Color controlColour(bool isPressed) {
    const ColorRef& colour = isPressed ? Styles::Control::highlightedTextColor() : Styles::Control::textColor();
    // An unset colour falls back to a default Color, so the null reference is not dereferenced.
    return colour ? *colour : Color{};
}

[[nodiscard]] const Platform::Image* background(bool isPressed) {
    // Only the address is passed on: the look does not own its image.
    return isPressed ? &QDImages::buttonDown() : &QDImages::button();
}

} // namespace

ButtonAppearance DefaultTarvoButtonStyle::makeBody(bool isPressed) const {
    ButtonAppearance look;
    look.font = Platform::Font::systemFont(11, Platform::Font::regular);
    look.foregroundColor = controlColour(isPressed);
    look.foregroundOpacity = isEnabled ? 1 : 0.5;
    look.background = background(isPressed);
    return look;
}

ButtonAppearance DravikButtonStyle::makeBody(bool isPressed) const {
    ButtonAppearance look;
    look.font = Platform::Font::systemFont(12, Platform::Font::bold);
    look.design = FontDesign::rounded;
    look.foregroundColor = controlColour(isPressed);
    // foregroundOpacity stays at its default of 1 here.
    look.background = background(isPressed);
    return look;
}

} // namespace Quenda
