/*
 * Makes one shared style for each of the two label cell classes and returns it as the base style
 * type, which applyStyle works through.
 */
#include "Quenda/StyledTableRowLabel.hpp"

namespace Quenda {

std::shared_ptr<TextFieldCellStyle> StyledTableRowLabelCell::classStyle() {
    static const std::shared_ptr<TextFieldCellStyle> style = std::make_shared<TableRowLabelCellStyle>();
    return style;
}

std::shared_ptr<TextFieldCellStyle> StyledTableGroupRowLabelCell::classStyle() {
    static const std::shared_ptr<TextFieldCellStyle> style = std::make_shared<TableGroupLabelCellStyle>();
    return style;
}

} // namespace Quenda
