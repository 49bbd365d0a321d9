/*
 * Gives segmented cells, sliders and windows their default looks. The two constructors set their
 * values through setters, while the slider builds its image tables in functions handed to read.
 * Image lookups by state go through those tables.
 */
#include "Quenda/SegmentedCellStyle.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/Styles.hpp"

namespace Quenda {

namespace {
using State = StyledControlState;
namespace Images = ImageResources;
} // namespace

SegmentedCellStyle::SegmentedCellStyle() {
    setSegmentPadding({0, 21, 0, 21});
    setSegmentMargin({});
    setFont(Styles::PropertiesTab::font());
    setTextColor(Styles::PropertiesTab::textColor());
    setSelectedTextColor(Styles::PropertiesTab::selectedTextColor());
    setHighlightedTextColor(Styles::PropertiesTab::highlightedTextColor());
    setBackgroundColor(SystemColors::clear());
    // The background is clear, and the bezel images cover the same three states as the text
    // colours above: default, selected and highlighted.
    setBezelImages({{State::default_, makeImage(Images::quiWindowTab())},
                    {State::selected, makeImage(Images::quiWindowTabSelected())},
                    {State::highlighted, makeImage(Images::quiWindowTabDown())}});
}

ImageTable SliderCellStyle::barImages() const {
    // The function passed to read supplies the default table.
    return barImages_.read([] {
        return ImageTable{{State::default_, makeImage(Images::quiSliderAlley())},
                          {State::highlighted, makeImage(Images::quiSlider())}};
    });
}

ImageTable SliderCellStyle::knobImages() const {
    return knobImages_.read([] {
        return ImageTable{{State::default_, makeImage(Images::quiSliderHandle())},
                          {State::highlighted, makeImage(Images::quiSliderHandleDown())},
                          {State::mixed, makeImage(Images::quiSliderHandleMulti())}};
    });
}

Platform::ImageRef SliderCellStyle::barImageFor(StyledControlState state) const {
    // Goes through barImages(), not the field, so the lookup gets the table that read returns.
    return imageFor(state, barImages());
}

Platform::ImageRef SliderCellStyle::knobImageFor(StyledControlState state) const {
    return imageFor(state, knobImages());
}

WindowStyle::WindowStyle() {
    setPadding({10, 6});
    setFont(Styles::BaseStyles::font10());
    setTextColor(makeColorRef(ColorResources::grey85()));
}

} // namespace Quenda
