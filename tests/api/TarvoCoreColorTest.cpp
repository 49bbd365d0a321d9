// Colours: model colours to client colours and back, grey alpha placement,
// and colours that cannot be made.

#include "TarvoCore/api/TarvoCoreColor.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Data = TarvoCore::Data;
using Colorimetry::Profile;

// A grey colour has two components, grey and alpha, while the model has four slots. The input
// {0.25, 0.5} becomes {0.25, 0.5, 0, 0.5}: the components are copied from the front and the alpha
// is put in the fourth slot as well.
TEST(TarvoCoreToColor, GreyComponentsAndAlphaFillTheFirstTwoAndTheFourth) {
    const auto grey = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::genericGrayGamma2_2);
    const double components[] = {0.25, 0.5};
    const TarvoCoreColor color = TarvoCoreColorObject::create(grey, components);
    ASSERT_TRUE(color);
    const Data::Color model = TarvoCoreToColor(color);
    // The values in these tests are exact in binary, so plain equality holds as long as they are
    // carried over without arithmetic.
    EXPECT_EQ(model.components[0], 0.25);
    EXPECT_EQ(model.components[1], 0.5);
    EXPECT_EQ(model.components[2], 0.0);
    EXPECT_EQ(model.components[3], 0.5);
    EXPECT_EQ(Colorimetry::deduceProfileName(model.profile), Colorimetry::Name::Grey);
    EXPECT_TRUE(model.format.empty());
}

// A null handle is not an error here, so a caller that must tell "no colour" from black has to
// test the handle before converting.
TEST(TarvoCoreToColor, AnEmptyHandleGivesOpaqueBlackInExtendedSRGB) {
    const Data::Color model = TarvoCoreToColor(nullptr);
    EXPECT_EQ(model.profile, Profile::ExtendedSRGB());
    EXPECT_EQ(model.components[0], 0.0);
    EXPECT_EQ(model.components[3], 1.0);
}

TEST(TarvoCoreToCGColor, RGBColoursRoundTrip) {
    Data::Color model = Data::makeColor(0.25, 0.5, 0.75, 0.125);
    // The profile set here decides which space the colour gets; the components are taken as they
    // stand and not converted to it.
    model.profile = Profile::DisplayP3();
    const TarvoCoreColor color = TarvoCoreToCGColor(model);
    ASSERT_TRUE(color);
    EXPECT_EQ(color->colorSpace()->name(), std::string("kCGColorSpaceDisplayP3"));
    // Three channels plus the alpha, which comes last.
    ASSERT_EQ(color->numberOfComponents(), 4u);
    EXPECT_EQ(color->alpha(), 0.125);
    const Data::Color back = TarvoCoreToColor(color);
    EXPECT_EQ(back.profile, Profile::DisplayP3());
    EXPECT_EQ(back.components[0], 0.25);
    EXPECT_EQ(back.components[1], 0.5);
    EXPECT_EQ(back.components[2], 0.75);
    EXPECT_EQ(back.components[3], 0.125);
}

TEST(TarvoCoreToCGColor, AGreyProfileReadsGreyAndTheNextComponentAsAlpha) {
    Data::Color model;
    model.profile = Profile::Grey();
    // This is the layout TarvoCoreToColor produces for a grey colour, with the alpha in the second
    // and fourth slots. Only two components reach the client colour.
    model.components = {0.25, 0.5, 0.0, 0.5};
    const TarvoCoreColor color = TarvoCoreToCGColor(model);
    ASSERT_TRUE(color);
    ASSERT_EQ(color->numberOfComponents(), 2u);
    EXPECT_EQ(color->components()[0], 0.25);
    EXPECT_EQ(color->alpha(), 0.5);
}

TEST(TarvoCoreToCGColors, ColoursWithoutASpaceAreLeftOut) {
    Data::Color empty;
    empty.profile = Profile();
    const std::vector<Data::Color> colors{Data::makeColor(1, 0, 0, 1), empty, Data::makeColor(0, 1, 0, 1)};
    // Taken alone, the colour without a space gives a null handle. In a list the same colour is
    // dropped and leaves no null entry.
    EXPECT_FALSE(TarvoCoreToCGColor(empty));
    const auto made = TarvoCoreToCGColors(colors);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->components()[0], 1.0);
    // Positions shift after a dropped colour: the third input is the second result. Results must
    // not be matched to inputs by index.
    EXPECT_EQ(made[1]->components()[1], 1.0);
    EXPECT_TRUE(TarvoCoreToCGColors({}).empty());
}

TEST(TarvoCoreColorObject, TooFewComponentsOrNoSpaceGiveNoColour) {
    const auto srgb = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
    const double three[] = {1.0, 0.0, 0.0};
    // An sRGB colour needs four components, three channels and the alpha, so three are refused
    // with a null handle.
    EXPECT_FALSE(TarvoCoreColorObject::create(srgb, three));
    EXPECT_FALSE(TarvoCoreColorObject::create(nullptr, three));
}

TEST(TarvoCoreColorObject, ColoursAreEqualBySpaceAndComponents) {
    const TarvoCoreColor a = TarvoCoreToCGColor(Data::makeColor(0.25, 0.5, 0.75, 1));
    const TarvoCoreColor b = TarvoCoreToCGColor(Data::makeColor(0.25, 0.5, 0.75, 1));
    const TarvoCoreColor c = TarvoCoreToCGColor(Data::makeColor(0.25, 0.5, 0.75, 0.5));
    // Handles compare by object, so two colours made from equal values differ under ==. Comparing
    // values takes TarvoCoreColorEqualToColor, which also tells an alpha of 1 from 0.5.
    EXPECT_NE(a, b);
    EXPECT_TRUE(TarvoCoreColorEqualToColor(a, b));
    EXPECT_FALSE(TarvoCoreColorEqualToColor(a, c));
    EXPECT_FALSE(TarvoCoreColorEqualToColor(a, nullptr));
}

} // namespace
