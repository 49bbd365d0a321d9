// Colour spaces: the fourteen named profiles both ways, everything else
// through ICC data, and what gives no space or the empty profile.

#include "TarvoCore/api/TarvoCoreColorSpace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Colorimetry::Name;
using Colorimetry::Profile;

// Pairs a built-in profile with the literal name its space must report. The text is written out
// instead of taken from TarvoCoreColorSpaceName, so a constant that changes its string fails the
// round trip.
struct NamedCase {
    Name profile;
    const char* space;
};

// A profile belongs here only if its space carries a name, has three components and converts back
// to the equal built-in profile, because the loop below demands all of that of each row. DCIP3
// qualifies, while DCIP3_D65 is in the next test's list.
constexpr NamedCase kNamedCases[] = {
    {Name::ExtendedSRGB, "kCGColorSpaceExtendedSRGB"},
    {Name::ExtendedLinearSRGB, "kCGColorSpaceExtendedLinearSRGB"},
    {Name::ExtendedBT2020, "kCGColorSpaceExtendedITUR_2020"},
    {Name::ExtendedDisplayP3, "kCGColorSpaceExtendedDisplayP3"},
    {Name::ExtendedLinearDisplayP3, "kCGColorSpaceExtendedLinearDisplayP3"},
    {Name::sRGB, "kCGColorSpaceSRGB"},
    {Name::LinearSRGB, "kCGColorSpaceLinearSRGB"},
    {Name::BT709, "kCGColorSpaceITUR_709"},
    {Name::BT2020, "kCGColorSpaceITUR_2020"},
    {Name::DCIP3, "kCGColorSpaceDCIP3"},
    {Name::DisplayP3, "kCGColorSpaceDisplayP3"},
    {Name::LinearDisplayP3, "kCGColorSpaceLinearDisplayP3"},
    {Name::AdobeRGB1998, "kCGColorSpaceAdobeRGB1998"},
    {Name::ACEScg, "kCGColorSpaceACESCGLinear"},
};

TEST(TarvoCoreToCGColorSpace, NamedProfilesRoundTripByName) {
    for (const NamedCase& entry : kNamedCases) {
        SCOPED_TRACE(entry.space);
        const Profile& profile = Profile::builtIn(entry.profile);
        const TarvoCoreColorSpace space = TarvoCoreToCGColorSpace(profile);
        // The handle is dereferenced next, so a null one has to end the test here. That also skips
        // the remaining rows.
        ASSERT_TRUE(space);
        EXPECT_EQ(space->name(), std::string(entry.space));
        EXPECT_EQ(space->numberOfComponents(), 3u);
        EXPECT_FALSE(space->copyICCData().empty());
        // The very built-in profile comes back, not a loaded copy.
        EXPECT_EQ(TarvoCoreToColorProfile(space), profile);
    }
}

TEST(TarvoCoreToCGColorSpace, ProfilesOutsideTheTableGoThroughICCData) {
    const Name outside[] = {Name::ExtendedBT709, Name::ExtendedDCIP3, Name::ExtendedAdobeRGB1998, Name::DCIP3_D65,
                            Name::ACEScg_D65,    Name::Grey,          Name::LinearGrey,           Name::ExtendedGrey};
    for (const Name name : outside) {
        SCOPED_TRACE(std::string(Colorimetry::toString(name)));
        const Profile& profile = Profile::builtIn(name);
        const TarvoCoreColorSpace space = TarvoCoreToCGColorSpace(profile);
        ASSERT_TRUE(space);
        // A missing name is the visible sign that the space was made from the profile's ICC data
        // and not looked up.
        EXPECT_FALSE(space->name().has_value());
        const Profile back = TarvoCoreToColorProfile(space);
        ASSERT_FALSE(back.empty());
        // A profile loaded from data does not compare equal to the built-in one, although it
        // deduces to the same name and counts as an identity with it. Code that wants to recognise
        // such a profile must use one of those two checks, not ==.
        EXPECT_NE(back, profile);
        EXPECT_EQ(Colorimetry::deduceProfileName(back), name);
        EXPECT_TRUE(back.isIdentityWith(profile));
    }
}

TEST(TarvoCoreToColorProfile, NamedSpacesOutsideTheTableGoThroughICCData) {
    const TarvoCoreColorSpace grey = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::genericGrayGamma2_2);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->name(), std::string("kCGColorSpaceGenericGrayGamma2_2"));
    EXPECT_EQ(grey->numberOfComponents(), 1u);
    const Profile back = TarvoCoreToColorProfile(grey);
    ASSERT_FALSE(back.empty());
    // Having a name is not enough to get a built-in profile back. This space is named, yet it
    // returns a loaded profile that differs from Profile::Grey() and is only recognised as Grey by
    // deduction.
    EXPECT_NE(back, Profile::Grey());
    EXPECT_EQ(Colorimetry::deduceProfileName(back), Name::Grey);
}

TEST(TarvoCoreToColorProfile, EmptyAndUnloadableGiveTheEmptyProfile) {
    // Null and empty map onto each other: no space gives the empty profile, and the empty profile
    // gives no space. Neither direction throws.
    EXPECT_TRUE(TarvoCoreToColorProfile(nullptr).empty());
    EXPECT_FALSE(TarvoCoreToCGColorSpace(Profile()));
    EXPECT_FALSE(TarvoCoreColorSpaceObject::createWithName("kCGColorSpaceNoSuchSpace"));
    // 200 equal bytes are non-empty input that is no ICC profile, which is a different case from
    // the empty input checked last. Both give a null handle.
    const std::vector<std::uint8_t> junk(200, 0x41);
    EXPECT_FALSE(TarvoCoreColorSpaceObject::createWithICCData(junk));
    EXPECT_FALSE(TarvoCoreColorSpaceObject::createWithICCData({}));
}

TEST(TarvoCoreColorSpaceObject, SpacesAreEqualByNameOrICCData) {
    const auto srgb = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
    const auto again = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
    const auto fromICC = TarvoCoreColorSpaceObject::createWithICCData(srgb->copyICCData());
    const auto fromICCAgain = TarvoCoreColorSpaceObject::createWithICCData(srgb->copyICCData());
    ASSERT_TRUE(fromICC);
    EXPECT_TRUE(TarvoCoreColorSpaceEqualToColorSpace(srgb, again));
    EXPECT_TRUE(TarvoCoreColorSpaceEqualToColorSpace(fromICC, fromICCAgain));
    // Equality does not cross the two kinds. The space made from srgb's own ICC data has no name
    // to match, so it differs from srgb although the data is the same.
    EXPECT_FALSE(TarvoCoreColorSpaceEqualToColorSpace(srgb, fromICC));
    EXPECT_FALSE(TarvoCoreColorSpaceEqualToColorSpace(srgb, nullptr));
    // Two missing spaces are equal, whereas one missing space equals nothing that exists.
    EXPECT_TRUE(TarvoCoreColorSpaceEqualToColorSpace(nullptr, nullptr));
    // A space made from a named space's ICC data converts by its data.
    EXPECT_EQ(Colorimetry::deduceProfileName(TarvoCoreToColorProfile(fromICC)), Name::sRGB);
}

} // namespace
