#pragma once

// A split view: its subviews side by side (vertical dividers) or stacked,
// divided by dividers of the view's thickness, which it draws in its
// colour.
//
//   auto split = View::make<SplitView>(Rect{{0, 0}, {300, 100}});
//   split->addSubview(left);  split->addSubview(right);
//   split->adjustSubviews();   // each pane (300 - 1) / 2 wide

#include "Quenda/platform/View.hpp"

namespace Quenda::Platform {

class SplitView : public View {
public:
    using View::View;

    // Panes side by side; false stacks them.
    bool isVertical = true;

    [[nodiscard]] virtual ColorRef dividerColor() const { return SystemColors::secondaryLabel(); }
    [[nodiscard]] virtual double dividerThickness() const { return 1; }
    // Fills the rectangle with the divider colour.
    virtual void drawDivider(const Rect& rect);
    [[nodiscard]] virtual bool isOpaque() const { return false; }
    [[nodiscard]] virtual bool allowsVibrancy() const { return true; }

    // Shares the bounds out equally among the subviews, a divider between
    // each two.
    void adjustSubviews();
    // The rectangles between neighbouring panes.
    [[nodiscard]] std::vector<Rect> dividerRects() const;
    // Draws the dividers.
    void draw(const Rect& dirtyRect) override;
};

} // namespace Quenda::Platform
