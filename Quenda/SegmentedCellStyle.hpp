#pragma once

// The remaining style classes: the segmented control's (a tab bar), the
// slider's with its bar and knob tables, and the window's with its popover
// subclass.
//
//   SliderCellStyle slider;
//   slider.knobImageFor(StyledControlState{0x49})->name;   // "qui-slider-handle-down"

#include "Quenda/BaseStyle.hpp"

namespace Quenda {

class SegmentedCellStyle : public ControlStyle {
    QUENDA_STYLE_FIELD(EdgeInsets, segmentPadding, setSegmentPadding);
    QUENDA_STYLE_FIELD(EdgeInsets, segmentMargin, setSegmentMargin);

public:
    SegmentedCellStyle();
};

class SliderCellStyle : public ControlStyle {
public:
    // Each table is made on its first read and kept.
    [[nodiscard]] virtual ImageTable barImages() const;
    virtual void setBarImages(ImageTable table) { barImages_.write(std::move(table)); }
    [[nodiscard]] virtual ImageTable knobImages() const;
    virtual void setKnobImages(ImageTable table) { knobImages_.write(std::move(table)); }
    [[nodiscard]] virtual Platform::ImageRef barImageFor(StyledControlState state) const;
    [[nodiscard]] virtual Platform::ImageRef knobImageFor(StyledControlState state) const;

private:
    LazyImageTable barImages_;
    LazyImageTable knobImages_;
};

class WindowStyle : public BaseStyle {
    QUENDA_STYLE_FIELD(Size, padding, setPadding);
    QUENDA_STYLE_FIELD(Platform::FontRef, font, setFont);
    QUENDA_STYLE_FIELD(ColorRef, textColor, setTextColor);

public:
    WindowStyle();
};

class PopoverStyle : public WindowStyle {};

} // namespace Quenda
