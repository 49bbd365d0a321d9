#pragma once

// The style of the kit's tables and outlines: a control style with the
// colours of rows and of the header.
//
//   TableViewStyle style;
//   style.rowBackgroundColorFor(StyledControlState::selected);   // the selected row colour

#include "Quenda/BaseStyle.hpp"

namespace Quenda {

class TableViewStyle : public ControlStyle {
    QUENDA_STYLE_FIELD(ColorRef, rowBackgroundColor, setRowBackgroundColor);
    QUENDA_STYLE_FIELD(ColorRef, selectedRowBackgroundColor, setSelectedRowBackgroundColor);
    QUENDA_STYLE_FIELD(ColorRef, headerBackgroundColor, setHeaderBackgroundColor);

public:
    // A new "Highlight/System" colour of its own for the selected rows.
    TableViewStyle();
    // The selected row colour for a selected state, else the row colour.
    [[nodiscard]] virtual ColorRef rowBackgroundColorFor(StyledControlState state) const;
};

class OutlineViewStyle : public TableViewStyle {};

} // namespace Quenda
