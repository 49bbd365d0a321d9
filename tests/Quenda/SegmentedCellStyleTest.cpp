/*
 * Checks the images, colours and metrics that the segmented, slider and popover styles hand out.
 * The first two tests build control states from raw bits and compare the name of the image that
 * comes back, while colours are resolved to values before being compared with a named asset. Bits
 * combine, so the cases also fix which one wins when several are set.
 */
#include "Quenda/SegmentedCellStyle.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Quenda::Testing::asset;
using Quenda::Testing::nameOf;
using Quenda::Testing::valueOf;
using State = StyledControlState;

TEST(SegmentedCellStyle, TabImagesAndColours) {
    const SegmentedCellStyle style;
    // 0x0D is 0x01 with 0x04 and 0x08 added. Here 0x04 wins: the down image appears only in the
    // case that has 0x08 without 0x04.
    EXPECT_EQ(nameOf(style.bezelImageFor(State(0x0D))), "qui-window-tab-selected");
    EXPECT_EQ(nameOf(style.bezelImageFor(State(0x05))), "qui-window-tab-selected");
    EXPECT_EQ(nameOf(style.bezelImageFor(State(0x09))), "qui-window-tab-down");
    EXPECT_EQ(nameOf(style.bezelImageFor(State(0x01))), "qui-window-tab");
    EXPECT_EQ(valueOf(style.textColorFor(State(0x05))), asset("Grey 85%"));
    EXPECT_EQ(valueOf(style.textColorFor(State(0x21))), asset("Grey 50%"));
    EXPECT_EQ(valueOf(style.textColorFor(State(0x01))), asset("Grey 70%"));
    EXPECT_EQ(style.segmentPadding(), (EdgeInsets{0, 21, 0, 21}));
    EXPECT_EQ(style.segmentMargin(), EdgeInsets{});
    EXPECT_EQ(style.font()->pointSize(), 12);
    EXPECT_EQ(valueOf(style.backgroundColor()), Color::sRGB(0, 0, 0, 0));
}

TEST(SegmentedCellStyle, SliderBarAndKnob) {
    const SliderCellStyle style;
    struct Case {
        std::int64_t state;
        const char* bar;
        const char* knob;
    };
    // Bar and knob are chosen separately. 0x49 carries both 0x08 and 0x40, and 0x08 decides: the
    // knob is the down image, not the multi one that 0x41 gives.
    const Case cases[] = {
        {0x49, "qui-slider", "qui-slider-handle-down"},
        {0x03, "qui-slider-alley", "qui-slider-handle"},
        {0x09, "qui-slider", "qui-slider-handle-down"},
        {0x01, "qui-slider-alley", "qui-slider-handle"},
        {0x41, "qui-slider-alley", "qui-slider-handle-multi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(style.barImageFor(State(c.state))), c.bar) << c.state;
        EXPECT_EQ(nameOf(style.knobImageFor(State(c.state))), c.knob) << c.state;
    }
    // Made once, on first read.
    EXPECT_EQ(style.knobImages().at(State::default_), style.knobImages().at(State::default_));
}

TEST(SegmentedCellStyle, WindowAndPopoverDefaults) {
    const PopoverStyle style;
    EXPECT_EQ(style.padding(), (Size{10, 6}));
    EXPECT_EQ(style.font()->pointSize(), 10);
    EXPECT_EQ(valueOf(style.textColor()), asset("Grey 85%"));
    EXPECT_EQ(valueOf(style.backgroundColor()), asset("Background/Normal"));
}
