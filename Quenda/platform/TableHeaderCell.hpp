#pragma once

// The cell of a table column's header: a text cell with the column's title
// (its string value) and an optional image. The platform draws it with its
// own chrome: a control-background strip, a separator line at its right
// edge, a darker strip while pressed, and the title 3 points in.
//
//   auto cell = std::make_shared<TableHeaderCell>("Name");
//   cell->drawWithFrame({{0, 0}, {80, 17}}, headerView);
//   auto copied = cell->copy();             // a member-wise copy

#include "Quenda/platform/TextFieldCell.hpp"

#include <memory>
#include <string>

namespace Quenda::Platform {

class TableHeaderCell : public TextFieldCell {
public:
    explicit TableHeaderCell(std::string title = {}) { stringValue = std::move(title); }

    // The colour of the separator line and of the pressed strip.
    [[nodiscard]] static const ColorRef& chromeColor();

    // The strip, the separator and the interior.
    void drawWithFrame(const Rect& frame, View& view) override;
    // The pressed look: the flag set, the cell drawn again.
    void highlight(bool flag, const Rect& frame, View& view) override;

    // A member-wise copy of the cell, of its own class.
    [[nodiscard]] virtual std::shared_ptr<TableHeaderCell> copy() const { return std::make_shared<TableHeaderCell>(*this); }
};

} // namespace Quenda::Platform
