/*
 * Pins down what a default color is, which colors count as empty, that a copy has the same
 * profile, and that a ColorVariant holds either components or a name.
 */
#include "TarvoCore/data/Color.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;
using TarvoCore::Foundation::Colorimetry::Profile;

TEST(ColorTest, DefaultIsOpaqueBlackInExtendedSRGB) {
    const Color color;
    EXPECT_TRUE(color.profile == Profile::ExtendedSRGB());
    EXPECT_EQ(color.components[0], 0.0);
    EXPECT_EQ(color.components[3], 1.0);
    EXPECT_TRUE(color.format.empty());
    const ColorVariant variant;
    EXPECT_EQ(variant.index(), 0u);
}

TEST(ColorTest, EmptinessAllowsOnlyTheDefaultWithinTolerance) {
    struct Case {
        const char* what;
        Color color;
        bool empty;
    };
    Color formatted;
    formatted.format = "hex";
    Color other;
    other.profile = Profile::DisplayP3();
    Color none;
    none.profile = Profile();
    // 1.0 - 1e-16 rounds to the double just below 1, so an exact comparison would fail that row,
    // while 0.999 and 1e-3 lie outside the tolerance. The last row shows that a color with an
    // empty profile counts as empty too, as long as its other members keep their defaults.
    const Case cases[] = {
        {"default", Color{}, true},
        {"alpha 1 - 1e-16", makeColor(0.0, 0.0, 0.0, 1.0 - 1e-16), true},
        {"alpha 0.999", makeColor(0.0, 0.0, 0.0, 0.999), false},
        {"red 1e-3", makeColor(1e-3, 0.0, 0.0, 1.0), false},
        {"format", formatted, false},
        {"other profile", other, false},
        {"no profile", none, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isEmpty(c.color), c.empty) << c.what;
    }
    // A name counts as content, whereas a default variant holds the default color and so is empty.
    EXPECT_FALSE(isEmpty(ColorVariant{Name{"Accent"}}));
    EXPECT_TRUE(isEmpty(ColorVariant{}));
}

TEST(ColorTest, CopiesShareTheProfile) {
    Color a;
    a.profile = Profile::LinearSRGB();
    const Color b = a;
    EXPECT_TRUE(b.profile == a.profile);
    EXPECT_EQ(b.profile.name(), TarvoCore::Foundation::Colorimetry::Name::LinearSRGB);
}

TEST(ColorTest, ANameHasNoComponents) {
    const ColorVariant reference = Name{"Accent"};
    EXPECT_EQ(std::get_if<Color>(&reference), nullptr);
    EXPECT_EQ(std::get<Name>(reference), "Accent");
}

} // namespace
