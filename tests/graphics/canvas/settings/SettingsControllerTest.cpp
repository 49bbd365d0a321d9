/*
 * Checks the values a fresh settings controller starts with and how its operations change them.
 * Picking a colour or a text turns the list in the settings by one place and returns the new
 * front, so each pick depends on those before it, and an emptied list gives a fixed fallback. The
 * setters hold their values above a lower bound, and the HUD scale is passed on to the size
 * metrics and the display scale, which treat a scale that is not positive differently. Most tests
 * build their own controller, so they do not depend on each other's order.
 */
#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"

#include "TarvoCore/image/Profile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
using Foundation::Colorimetry::Profile;
using Graphics::Settings::CreateName;
using Graphics::Settings::CreateShapeDefaults;
using Graphics::Settings::HudMetric;
using Graphics::Settings::SettingsController;

// Builds an expected colour in the profile of the defaults, opaque unless told otherwise and with
// an empty format.
Data::Color linear(double r, double g, double b, double a = 1.0) {
    return Data::Color{.profile = Profile::ExtendedLinearSRGB(), .components = {{r, g, b, a}}, .format = {}};
}

// Compares the parts one by one, so a failure names the part that differs.
void expectColor(const Data::Color& color, const Data::Color& expected) {
    EXPECT_TRUE(color.profile == expected.profile);
    EXPECT_EQ(color.components, expected.components);
    EXPECT_EQ(color.format, expected.format);
}

TEST(SettingsControllerTest, Defaults) {
    const SettingsController settings;
    // A metric pairs a base size with a factor, which stays 1 until a HUD scale is applied.
    EXPECT_EQ(settings.selectionHandleSize, (HudMetric{20.0, 1.0}));
    EXPECT_EQ(settings.selectionAnchorSize, (HudMetric{9.0, 1.0}));
    EXPECT_EQ(settings.selectionStrokeTolerance, (HudMetric{3.0, 1.0}));
    // These are 15 and 5 degrees in radians.
    EXPECT_EQ(settings.transformRotateAngleStep, std::numbers::pi / 12.0);
    EXPECT_EQ(settings.transformShearAngleStep, std::numbers::pi / 36.0);
    // lowest() is the most negative double, whereas min() would be the smallest positive normal
    // one and shut out negative origins.
    EXPECT_EQ(settings.viewOriginMin[0], std::numeric_limits<double>::lowest());
    EXPECT_EQ(settings.viewOriginMax[2], std::numeric_limits<double>::max());
    EXPECT_EQ(settings.viewOrigin, (SettingsController::Vector3{{0.0, 0.0, 0.0}}));
    EXPECT_EQ(settings.viewZoom, (SettingsController::Vector3{{1.0, 1.0, 1.0}}));
    EXPECT_EQ(settings.displayScale, 1.0);
    EXPECT_EQ(settings.fitMargin, (HudMetric{32.0, 1.0}));
    EXPECT_EQ(settings.create.penRadius, (HudMetric{10.0, 1.0}));
    EXPECT_EQ(settings.pathPointSearchRadius, (HudMetric{10.0, 1.0}));
    EXPECT_EQ(settings.pathSegmentSearchRadius, (HudMetric{10.0, 1.0}));
    EXPECT_EQ(settings.pathHoverRadius, (HudMetric{9.0, 1.0}));
    EXPECT_EQ(settings.dividerHitTolerance, (HudMetric{8.0, 1.0}));
    EXPECT_EQ(settings.snappingRadius, 4.0);
    EXPECT_EQ(settings.snappingIndicatorVelocityLimit, 250.0);
    EXPECT_EQ(settings.create.createShapeDefaults, (CreateShapeDefaults{0.0, 5, 5}));
    EXPECT_TRUE(settings.create.defaultColorFormat.empty());

    // Twelve hues from red around the wheel, where each neighbour differs by 0.5 in a single
    // component. The order matters as much as the values, since picks walk through it.
    const std::vector<Data::Color> wheel{linear(1, 0, 0),   linear(1, 0.5, 0), linear(1, 1, 0),   linear(0.5, 1, 0),
                                         linear(0, 1, 0),   linear(0, 1, 0.5), linear(0, 1, 1),   linear(0, 0.5, 1),
                                         linear(0, 0, 1),   linear(0.5, 0, 1), linear(1, 0, 1),   linear(1, 0, 0.5)};
    // Fatal, because the loop indexes both lists by the length of this one.
    ASSERT_EQ(settings.create.defaultMaterialColors.size(), wheel.size());
    for (std::size_t i = 0; i < wheel.size(); ++i) {
        expectColor(settings.create.defaultMaterialColors[i], wheel[i]);
    }

    ASSERT_EQ(settings.create.defaultAttributedStrings.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& text = settings.create.defaultAttributedStrings[i];
        // The prefix checked below has 71 characters and the ending "Text 1}" has 7. Together they
        // make 78, so nothing can stand between them unnoticed.
        EXPECT_EQ(text.size(), 78u);
        EXPECT_TRUE(text.starts_with("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\\f0\\fs48 "));
        EXPECT_TRUE(text.ends_with("Text " + std::to_string(i + 1) + "}"));
    }
}

TEST(SettingsControllerTest, CreateNames) {
    SettingsController settings;
    const auto& names = settings.create.createNames;
    // One name for each kind from 0 to 14; the checks further down pin the last kind at 14 and the
    // first value past it at 15.
    ASSERT_EQ(names.size(), 15u);
    struct Case {
        CreateName kind;
        const char* name;
    };
    for (const Case& c : {Case{CreateName::Material, "Material"}, Case{CreateName::Path, "Path"},
                          Case{CreateName::LineGuide, "Line Guide"}, Case{CreateName::HorizontalGuide, "Horizontal Guide"},
                          Case{CreateName::GridGuide, "Grid Guide"}, Case{CreateName::Component, "Component"}}) {
        EXPECT_EQ(names.at(c.kind), c.name);
    }
    // Pins the numeric values, so inserting a kind in the middle, which would shift the later
    // ones, shows up here.
    EXPECT_EQ(static_cast<std::uint32_t>(CreateName::HorizontalGuide), 9u);
    EXPECT_EQ(static_cast<std::uint32_t>(CreateName::Component), 14u);
    // A kind outside the list has to throw rather than yield some name.
    EXPECT_THROW(static_cast<void>(names.at(static_cast<CreateName>(15))), std::out_of_range);
    EXPECT_EQ(names, SettingsController::Create::defaultNames);
}

// The list turns first and its front is returned afterwards, which is why the first default pick
// is the second entry, orange, and not red.
TEST(SettingsControllerTest, ColourPicksRotateTheList) {
    SettingsController settings;
    // With the defaults the first new shape is orange.
    expectColor(settings.create.pickMaterialColor(), linear(1, 0.5, 0));

    const Data::Color a = linear(0.1, 0, 0), b = linear(0, 0.2, 0), c = linear(0, 0, 0.3);
    settings.create.defaultMaterialColors = {a, b, c};
    // From a, b, c the first pick leaves b, c, a and returns b. The third brings a back to the
    // front, so after as many picks as entries the order is the original one, as checked below.
    expectColor(settings.create.pickMaterialColor(), b);
    expectColor(settings.create.pickMaterialColor(), c);
    expectColor(settings.create.pickMaterialColor(), a);
    ASSERT_EQ(settings.create.defaultMaterialColors.size(), 3u);
    expectColor(settings.create.defaultMaterialColors[0], a);
    expectColor(settings.create.defaultMaterialColors[1], b);
    expectColor(settings.create.defaultMaterialColors[2], c);

    // Turning a list of one changes nothing, so its colour comes back every time.
    settings.create.defaultMaterialColors = {c};
    expectColor(settings.create.pickMaterialColor(), c);
    expectColor(settings.create.pickMaterialColor(), c);

    // With no entry to turn, a fixed blue is returned, and asking again gives the same colour.
    settings.create.defaultMaterialColors.clear();
    for (int i = 0; i < 2; ++i) {
        expectColor(settings.create.pickMaterialColor(), linear(0, 0.5, 1, 1));
    }
}

// The picks rotate by moves: checked against std::rotate on a copy, over
// more than a full turn, with profiles that differ and format texts too
// long to be kept in place, so a lost or doubled move shows.
TEST(SettingsControllerTest, ColourPicksMatchARotationOfTheList) {
    SettingsController settings;
    std::vector<Data::Color> list;
    for (int i = 0; i < 5; ++i) {
        Data::Color color = linear(0.1 * i, 0.2, 0.3);
        // Every second entry gets another profile, so a profile left behind when its components
        // move on would not match.
        if (i % 2 == 1) {
            color.profile = Profile::ExtendedSRGB();
        }
        color.format = "a colour format text that is long enough: " + std::to_string(i);
        list.push_back(std::move(color));
    }
    settings.create.defaultMaterialColors = list;
    // Seven picks over five entries make a full turn and two more steps, so the wrap from the last
    // entry to the first is covered.
    for (int pick = 0; pick < 7; ++pick) {
        SCOPED_TRACE(pick);
        // The copy is turned left by one before the pick, so its front is what the pick must
        // return and its whole order is what the settings must hold.
        std::rotate(list.begin(), list.begin() + 1, list.end());
        expectColor(settings.create.pickMaterialColor(), list.front());
        ASSERT_EQ(settings.create.defaultMaterialColors.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            expectColor(settings.create.defaultMaterialColors[i], list[i]);
        }
    }
    // Two texts of 41 characters each: one pick must swap them without losing or emptying either.
    std::vector<Data::CDATA> texts{Data::CDATA{std::string(40, 'x') + "0"}, Data::CDATA{std::string(40, 'y') + "1"}};
    settings.create.defaultAttributedStrings = texts;
    EXPECT_EQ(settings.create.pickAttributedString(), texts[1]);
    EXPECT_EQ(settings.create.defaultAttributedStrings, (std::vector<Data::CDATA>{texts[1], texts[0]}));
}

TEST(SettingsControllerTest, TextPicksRotateTheList) {
    SettingsController settings;
    // The defaults end in "Text 1" to "Text 4", and the turn before the return skips the first
    // one, as with the colours.
    EXPECT_TRUE(settings.create.pickAttributedString().ends_with("Text 2}"));
    EXPECT_TRUE(settings.create.pickAttributedString().ends_with("Text 3}"));
    // After clearing, the pick returns a fixed document of its own instead of reading the front of
    // an empty list.
    settings.create.defaultAttributedStrings.clear();
    const std::string fallback = settings.create.pickAttributedString();
    EXPECT_EQ(fallback, "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\\f0\\fs160 \\uc0\\u55357 "
                        "\\u56328}");
    EXPECT_EQ(settings.create.pickAttributedString(), fallback);
}

// The radius has a lower bound of 3 and the velocity limit one of 0, so 1.0 becomes 3 for the
// first and stays 1 for the second. NaN compares false with everything and could slip through a
// plain clamp, so it is expected to land on the bound.
TEST(SettingsControllerTest, SettersClampAndMapNaNToTheLowerBound) {
    struct Case {
        double given;
        double radius;
        double limit;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{1.0, 3.0, 1.0}, Case{3.0, 3.0, 3.0}, Case{7.5, 7.5, 7.5}, Case{-2.0, 3.0, 0.0},
                          Case{nan, 3.0, 0.0}, Case{-0.0, 3.0, 0.0}}) {
        // A fresh controller per case: a setter that ignored its input would leave the defaults of
        // 4 and 250, which match none of the expected values.
        SettingsController settings;
        settings.setSnappingRadius(c.given);
        settings.setSnappingIndicatorVelocityLimit(c.given);
        EXPECT_EQ(settings.snappingRadius, c.radius) << c.given;
        EXPECT_EQ(settings.snappingIndicatorVelocityLimit, c.limit) << c.given;
        EXPECT_FALSE(std::isnan(settings.snappingRadius));
    }
}

TEST(SettingsControllerTest, HudScaleReachesEveryMetric) {
    SettingsController settings;
    settings.applyHudScale(2.0);
    // The list holds copies, so it has to be built after the scale is applied. A new metric that
    // follows the scale needs an entry here to be covered.
    for (const HudMetric& metric :
         {settings.selectionHandleSize, settings.selectionAnchorSize, settings.selectionStrokeTolerance,
          settings.fitMargin, settings.create.penRadius, settings.pathPointSearchRadius,
          settings.pathSegmentSearchRadius, settings.pathHoverRadius, settings.dividerHitTolerance}) {
        EXPECT_EQ(metric.factor, 2.0);
    }
    // The value is the base size times the factor: 20 times 2.
    EXPECT_EQ(settings.selectionHandleSize.value(), 40.0);
    EXPECT_EQ(settings.displayScale, 2.0);

    // The metrics take the scale as given, even 0 or -3, while the display scale falls back to 1
    // instead of keeping the earlier 2. This keeps it usable as a divisor.
    settings.applyHudScale(0.0);
    EXPECT_EQ(settings.fitMargin.factor, 0.0);
    EXPECT_EQ(settings.displayScale, 1.0);
    settings.applyHudScale(-3.0);
    EXPECT_EQ(settings.displayScale, 1.0);
    EXPECT_EQ(settings.dividerHitTolerance.factor, -3.0);
}

// The options are static, so no controller is needed. Both sets share the last two; the edit tool
// turns the first two off.
TEST(SettingsControllerTest, TidyOptions) {
    EXPECT_EQ(SettingsController::Create::pathTidyOptions, (Data::GeometryTidyOptions{true, true, true, true}));
    EXPECT_EQ(SettingsController::EditTool::pathTidyOptions, (Data::GeometryTidyOptions{false, false, true, true}));
}

} // namespace
