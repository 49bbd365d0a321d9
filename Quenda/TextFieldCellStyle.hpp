#pragma once

// The text field styles: `TextFieldCellStyle` with placeholder colours, a
// text padding and bezel images that follow focus and validity, and its
// subclasses for the table-header field, the search field, plain labels and
// the two table-row labels.
//
//   TextFieldCellStyle style;
//   style.bezelImageFor({StyledControlState::default_, StyledControlState::focused})->name;
//   // "qui-textfield-focus"

#include "Quenda/BaseStyle.hpp"

namespace Quenda {

class TextFieldCellStyle : public ControlStyle {
    QUENDA_STYLE_FIELD(ColorRef, placeholderTextColor, setPlaceholderTextColor);
    QUENDA_STYLE_FIELD(ColorRef, placeholderBackground, setPlaceholderBackground);
    QUENDA_STYLE_FIELD(EdgeInsets, padding, setPadding);

public:
    TextFieldCellStyle();
};

class HeaderTextFieldStyle : public TextFieldCellStyle {
public:
    HeaderTextFieldStyle();
};

class SearchFieldCellStyle : public TextFieldCellStyle {
public:
    SearchFieldCellStyle();
};

class TextLabelCellStyle : public TextFieldCellStyle {
public:
    TextLabelCellStyle();
};

class TableRowLabelCellStyle : public TextFieldCellStyle {
public:
    TableRowLabelCellStyle();
};

class TableGroupLabelCellStyle : public TextFieldCellStyle {
public:
    TableGroupLabelCellStyle();
};

} // namespace Quenda
