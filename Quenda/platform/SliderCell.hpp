#pragma once

// The cell of a slider: its type (linear or circular), orientation, knob
// thickness, and the platform's layout and drawing of the bar and the knob
// along the rectangle it was last given (`trackRect`, the control's
// bounds). The value and range are the slider's.
//
// Layout: the bar is 4 points high, centred, 2 points in from each end;
// the knob, `knobThickness` wide and as high as the track, stands along the
// bar by the value's fraction of the range.

#include "Quenda/platform/Cell.hpp"

namespace Quenda::Platform {

class SliderCell : public Cell {
public:
    // The raw slider types.
    static constexpr int linear = 0;
    static constexpr int circular = 1;

    Rect trackRect;

    [[nodiscard]] virtual int sliderType() const { return type_; }
    virtual void setSliderType(int type) { type_ = type; }
    [[nodiscard]] virtual bool isVertical() const { return vertical_; }
    virtual void setVertical(bool vertical) { vertical_ = vertical; }
    [[nodiscard]] virtual double knobThickness() const { return 12; }

    [[nodiscard]] virtual Rect barRect(bool flipped) const;
    [[nodiscard]] virtual Rect knobRect(bool flipped) const;
    // The value at a point of the track for the slider's range.
    [[nodiscard]] double valueAt(Point point, double minValue, double maxValue) const;

    // The bar, the tick marks, then the knob, in the frame.
    void drawWithFrame(const Rect& frame, View& view) override;
    virtual void drawBar(const Rect& rect, bool flipped);
    virtual void drawKnob(const Rect& rect);
    // The knob in its rectangle for the control view's flipping.
    void drawKnob();
    // The platform draws no tick marks of its own.
    virtual void drawTickMarks() {}

private:
    [[nodiscard]] bool viewFlipped() const;
    int type_ = linear;
    bool vertical_ = false;
};

} // namespace Quenda::Platform
