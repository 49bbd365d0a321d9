#pragma once

// A split view whose dividers take no room and are never drawn: its panes
// lie edge to edge.
//
//   auto split = std::make_shared<NoDividerSplitView>(Rect{{0, 0}, {300, 100}});
//   split->addSubview(a); split->addSubview(b); split->addSubview(c);
//   split->adjustSubviews();      // 100 points each, no gaps

#include "Quenda/platform/SplitView.hpp"

namespace Quenda {

class NoDividerSplitView : public Platform::SplitView {
public:
    using SplitView::SplitView;
    [[nodiscard]] ColorRef dividerColor() const override { return SystemColors::clear(); }
    [[nodiscard]] double dividerThickness() const override { return 0; }
    void drawDivider(const Rect&) override {}
    [[nodiscard]] bool isOpaque() const override { return true; }
    [[nodiscard]] bool allowsVibrancy() const override { return false; }
};

} // namespace Quenda
