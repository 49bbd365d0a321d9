#include "Quenda/BackButton.hpp"


namespace Quenda {

BackButtonCell::BackButtonCell() {
    bezelStyle = shadowlessSquare;
    setButtonType(toggle);
}

std::shared_ptr<ButtonCellStyle> BackButtonCell::classStyle() {
    // The class defaults: zero insets, clear background, the 10-point
    // medium font, the back-arrow table.
    static const std::shared_ptr<ButtonCellStyle> style = std::make_shared<BackButtonCellStyle>();
    return style;
}

void BackButton::setAlphaValue(double alpha) {
    StyledButton::setAlphaValue(alpha);
    if (alpha > 0 && isHidden)
        isHidden = false;
    else if (alpha == 0 && !isHidden)
        isHidden = true;
}

} // namespace Quenda
