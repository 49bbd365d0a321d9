#pragma once

// The view of one row of a table: it keeps the row's selected flag and
// draws its background colour and, while selected, the platform's
// selection fill over its bounds.
//
//   auto row = View::make<TableRowView>(Rect{{0, 0}, {200, 17}});
//   table->setRowView(0, row);              // placed on the row, flag from the selection

#include "Quenda/platform/View.hpp"

namespace Quenda::Platform {

class TableRowView : public View {
public:
    using View::View;

    // The raw selection highlight styles.
    static constexpr int selectionHighlightNone = -1;
    static constexpr int selectionHighlightRegular = 0;
    static constexpr int selectionHighlightSourceList = 1;

    [[nodiscard]] bool isFlipped() const override { return true; }

    int selectionHighlightStyle = selectionHighlightRegular;
    // Whether the selection shows as emphasised (its window key).
    bool isEmphasized = true;
    ColorRef backgroundColor;

    [[nodiscard]] virtual bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }

    // The platform's fill of a selected row.
    [[nodiscard]] static const ColorRef& selectionColor();

    // The background, then the selection when selected and highlighted.
    void draw(const Rect& dirtyRect) override;
    // The background colour over the bounds, when there is one.
    virtual void drawBackground(const Rect& dirtyRect);
    // The platform's selection: the bounds filled with its colour.
    virtual void drawSelection(const Rect& dirtyRect);

private:
    bool selected_ = false;
};

} // namespace Quenda::Platform
