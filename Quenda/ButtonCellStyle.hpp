#pragma once

// The styles of the button family and of the pop-up, pop-down and combo
// box cells: `ButtonCellStyle` with image and title insets, its subclasses
// with their own bezel tables, and the check-box styles with a second table
// for the check mark.
//
//   CheckBoxCellStyle style;
//   style.buttonImageFor({StyledControlState::default_, StyledControlState::on,
//                         StyledControlState::highlighted})->name;   // "qui-checkbox-on-down"

#include "Quenda/BaseStyle.hpp"

namespace Quenda {

class ButtonCellStyle : public ControlStyle {
    QUENDA_STYLE_FIELD(EdgeInsets, imageEdgeInsets, setImageEdgeInsets);
    QUENDA_STYLE_FIELD(EdgeInsets, titleEdgeInsets, setTitleEdgeInsets);

public:
    // Clear background, the 10-point medium font, the button bezel table.
    ButtonCellStyle();
    // "qui-button", "qui-button-selected" (on), "qui-button-down" (highlighted).
    [[nodiscard]] static ImageTable buttonBezelTable();
};

class BackButtonCellStyle : public ButtonCellStyle {
public:
    BackButtonCellStyle();
};

class CornerButtonCellStyle : public ButtonCellStyle {
public:
    CornerButtonCellStyle();
};

class ToolButtonCellStyle : public ButtonCellStyle {
public:
    ToolButtonCellStyle();
};

class CheckBoxCellStyle : public ButtonCellStyle {
public:
    CheckBoxCellStyle();

    // The check-mark images; a read while unset stores an empty table.
    [[nodiscard]] virtual ImageTable buttonImages() const { return buttonImages_.read(); }
    virtual void setButtonImages(ImageTable table) { buttonImages_.write(std::move(table)); }
    void changeButtonImages(const std::function<void(ImageTable&)>& change);
    [[nodiscard]] virtual Platform::ImageRef buttonImageFor(StyledControlState state) const;

private:
    LazyImageTable buttonImages_;
};

class FavouriteCheckBoxCellStyle : public CheckBoxCellStyle {
public:
    FavouriteCheckBoxCellStyle();
    // "organiser-icon-star-empty" (default), "organiser-icon-star" (on).
    [[nodiscard]] static ImageTable starTable();
};

class ComboBoxStyle : public ButtonCellStyle {
public:
    ComboBoxStyle();
};

class PopUpButtonCellStyle : public ButtonCellStyle {
public:
    PopUpButtonCellStyle();
};

class StyledPopDownButtonCellStyle : public ButtonCellStyle {
public:
    StyledPopDownButtonCellStyle();
};

class ToolPopUpButtonCellStyle : public PopUpButtonCellStyle {
public:
    ToolPopUpButtonCellStyle();
};

} // namespace Quenda
