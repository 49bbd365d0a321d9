#include "Quenda/BaseStyle.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Quenda::Testing::asset;
using Quenda::Testing::valueOf;
using State = StyledControlState;

namespace {

[[nodiscard]] Platform::ImageRef named(const char* name) {
    auto image = Platform::Image::make({1, 1});
    image->name = name;
    return image;
}

const Platform::ImageRef A = named("A");
const Platform::ImageRef B = named("B");
const Platform::ImageRef C = named("C");

} // namespace

TEST(BaseStyle, TheLookupPicksTheBestFittingKey) {
    struct Case {
        const char* label;
        ImageTable table;
        std::int64_t state;
        const char* expected;
    };
    const Case cases[] = {
        {"empty table", {}, 0x01, "none"},
        {"empty table, empty state", {}, 0x00, "none"},
        {"state 0 falls back to default", {{State::default_, A}}, 0x00, "A"},
        {"the more specific key", {{State::default_, A}, {State::on, B}}, 0x21, "B"},
        {"highlighted while disabled", {{State::default_, A}, {State::highlighted, C}}, 0x0B, "C"},
        {"no candidate and no default", {{State::highlighted, C}}, 0x01, "none"},
        {"exact entry", {{State::default_, A}, {State(0x21), B}}, 0x21, "B"},
        {"ties go to the lowest raw value", {{State::default_, A}, {State::on, B}, {State::highlighted, C}}, 0x29, "C"},
        {"a key beyond the state is no candidate", {{State::default_, A}, {State(0x28), B}}, 0x21, "A"},
    };
    const BaseStyle style;
    for (const Case& c : cases)
        EXPECT_EQ(Testing::nameOf(style.imageFor(State(c.state), c.table)), c.expected) << c.label;
}

TEST(BaseStyle, DefaultsAreTheDarkAppearanceAndTheNormalBackground) {
    const BaseStyle style;
    EXPECT_EQ(style.appearanceName(), std::optional<std::string>("NSAppearanceNameDarkAqua"));
    EXPECT_EQ(style.backgroundStyle(), BackgroundStyle::emphasized);
    EXPECT_EQ(style.interiorBackgroundStyle(), BackgroundStyle::emphasized);
    EXPECT_FALSE(style.opaque());
    EXPECT_EQ(valueOf(style.backgroundColor()), asset("Background/Normal"));
}

TEST(BaseStyle, ControlStyleDefaults) {
    const ControlStyle style;
    EXPECT_EQ(style.font()->pointSize(), 10);
    EXPECT_EQ(style.font()->weight(), 0);
    EXPECT_EQ(style.selectedFont(), style.font());
    EXPECT_EQ(valueOf(style.textColor()), asset("Grey 85%"));
    EXPECT_EQ(valueOf(style.selectedTextColor()), asset("Grey 100%"));
    EXPECT_EQ(valueOf(style.selectedBackgroundColor()), asset("Highlight/System"));
    EXPECT_EQ(valueOf(style.disabledTextColor()), asset("Grey 40%"));
    EXPECT_EQ(valueOf(style.highlightedTextColor()), asset("Grey 50%"));
    EXPECT_EQ(valueOf(style.invalidTextColor()), asset("Grey 100%"));
    EXPECT_EQ(valueOf(style.invalidBackgroundColor()), asset("Error"));
    EXPECT_EQ(valueOf(style.focusRingColor()), asset("Highlight/System"));
    EXPECT_EQ(valueOf(style.invalidFocusRingColor()), asset("Error"));
    EXPECT_EQ(style.bezelImageResizingMode(), Platform::ImageResizingMode::tile);
    EXPECT_EQ(style.swiftUIBezelImageResizingMode(), SwiftUIResizingMode::stretch);
    EXPECT_EQ(style.edgeInsets(), EdgeInsets{});
    EXPECT_TRUE(style.bezelImages().empty());
    EXPECT_TRUE(style.swiftUIBezelImages().empty());
    for (std::int64_t raw = 0; raw <= 0xFF; ++raw)
        EXPECT_EQ(style.bezelImageFor(State(raw)), nullptr) << raw;
}

TEST(BaseStyle, ColourSelectorsTakeTheirOrder) {
    ControlStyle style;
    // Distinct colours, so that each answer names its field.
    const auto mark = [](double v) { return makeColorRef(Color::sRGB(v, 0, 0)); };
    style.setTextColor(mark(0.1));
    style.setDisabledTextColor(mark(0.2));
    style.setInvalidTextColor(mark(0.3));
    style.setSelectedTextColor(mark(0.4));
    style.setHighlightedTextColor(mark(0.5));
    style.setBackgroundColor(mark(0.6));
    style.setDisabledBackgroundColor(mark(0.7));
    style.setInvalidBackgroundColor(mark(0.8));
    style.setSelectedBackgroundColor(mark(0.9));
    style.setHighlightedBackgroundColor(mark(1.0));
    struct Case {
        std::int64_t state;
        double text;
        double background;
    };
    const Case cases[] = {
        {0x01, 0.1, 0.6}, {0x06, 0.2, 0.9}, {0x88, 0.3, 0.8}, {0x20, 0.5, 1.0}, {0x40, 0.5, 1.0},
        {0x03, 0.2, 0.7}, {0x05, 0.4, 0.9}, {0x11, 0.1, 0.6}, {0x0E, 0.2, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueOf(style.textColorFor(State(c.state))), Color::sRGB(c.text, 0, 0)) << c.state;
        EXPECT_EQ(valueOf(style.backgroundColorFor(State(c.state))), Color::sRGB(c.background, 0, 0)) << c.state;
    }
    EXPECT_EQ(valueOf(style.focusRingColorFor(State(0x81))), asset("Error"));
    EXPECT_EQ(valueOf(style.focusRingColorFor(State(0x11))), asset("Highlight/System"));
}

TEST(BaseStyle, SelectorsReadThroughTheVirtualReaders) {
    struct Loud : ControlStyle {
        [[nodiscard]] ColorRef textColor() const override { return makeColorRef(Color::sRGB(0, 1, 0)); }
        [[nodiscard]] ImageTable bezelImages() const override { return {{State::default_, A}}; }
    };
    const Loud style;
    EXPECT_EQ(valueOf(style.textColorFor(State::default_)), Color::sRGB(0, 1, 0));
    EXPECT_EQ(Testing::nameOf(style.bezelImageFor(State(0x21))), "A");
}

TEST(BaseStyle, TablesAreChangedInPlace) {
    ControlStyle style;
    style.changeBezelImages([](ImageTable& t) { t[State::on] = B; });
    EXPECT_EQ(Testing::nameOf(style.bezelImageFor(State(0x21))), "B");
    EXPECT_EQ(style.bezelImageFor(State(0x01)), nullptr);
}
