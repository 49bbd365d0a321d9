#pragma once

// Plain views with a top-left origin: `FlippedView`, and
// `StyledFlippedView`, layer-backed and painted with its class style's
// background colour as it was when the view was made.
//
//   auto panel = std::make_shared<StyledFlippedView>(Rect{{0, 0}, {200, 100}});
//   panel->layer.backgroundColor;           // "Background/Normal"
//   StyledFlippedView::setClassStyle(other);  // later views only

#include "Quenda/BaseStyle.hpp"
#include "Quenda/platform/View.hpp"

namespace Quenda {

class FlippedView : public Platform::View {
public:
    using View::View;
    [[nodiscard]] bool isFlipped() const override { return true; }
};

class StyledFlippedView : public Platform::View, public StyledView<BaseStyle> {
public:
    // Layer-backed, constraints instead of the autoresizing mask, the layer
    // painted with the class style's background colour.
    explicit StyledFlippedView(Rect frame = {});

    [[nodiscard]] bool isFlipped() const override { return true; }
    // One base style made on first use, replaceable.
    [[nodiscard]] static std::shared_ptr<BaseStyle> classStyle();
    static void setClassStyle(std::shared_ptr<BaseStyle> style);
    [[nodiscard]] std::shared_ptr<BaseStyle> style() const override { return classStyle(); }
};

} // namespace Quenda
