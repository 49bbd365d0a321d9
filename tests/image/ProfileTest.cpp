/*
 * Checks colour profiles along the path they travel: built-in or built from a descriptor, written
 * out as ICC bytes, loaded again and named. Some tests read the written bytes directly, others
 * hand them to loadProfile, and the last group damages them first to see that loading is refused.
 * Building from an unusable descriptor throws, whereas iccData and loadProfile return a result
 * that holds either a value or an error text. Checks that guard a dereference therefore use
 * ASSERT, which leaves the test at once.
 */
#include "TarvoCore/image/Profile.hpp"

#include "TarvoCore/image/ColorimetryContext.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace TarvoCore::Foundation::Colorimetry;

// Finds a tag in ICC bytes and returns its offset and size.
std::optional<std::pair<std::uint32_t, std::uint32_t>> findTag(const std::vector<std::uint8_t>& icc, const char* sig)
{
    // ICC numbers are big-endian. Each byte is widened to 32 unsigned bits before the shift, so a
    // top byte of 0x80 or more does not land in the sign bit of an int.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(icc[at]) << 24 | std::uint32_t(icc[at + 1]) << 16 | std::uint32_t(icc[at + 2]) << 8 |
               std::uint32_t(icc[at + 3]);
    };
    // The tag count follows the 128-byte header, and the 12-byte entries start at 132: signature,
    // offset, size. Nothing is checked against the vector's length, so the bytes must be a
    // complete profile.
    const std::uint32_t count = be32(128);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 132 + 12 * i;
        // Exactly four characters are compared, without the terminator, so sig needs at least
        // four. If a signature occurred twice, the first entry would win.
        if (std::memcmp(&icc[entry], sig, 4) == 0)
            return std::pair{be32(entry + 4), be32(entry + 8)};
    }
    return std::nullopt;
}

TEST(Profile, BuiltInsCarryTheirNamesAndDescriptions)
{
    struct Case {
        const Profile& profile;
        Name name;
        const char* description;
    };
    const Case cases[] = {
        {Profile::sRGB(), Name::sRGB, "TarvoCore::sRGB"},
        {Profile::ExtendedSRGB(), Name::ExtendedSRGB, "TarvoCore::ExtendedSRGB"},
        {Profile::LinearDisplayP3(), Name::LinearDisplayP3, "TarvoCore::LinearDisplayP3"},
        {Profile::DisplayP3(), Name::DisplayP3, "TarvoCore::DisplayP3"},
        {Profile::LinearGrey(), Name::LinearGrey, "TarvoCore::LinearGrey"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.profile.name(), c.name);
        EXPECT_EQ(c.profile.description(), c.description);
        EXPECT_EQ(c.profile.copyright(), "");
        EXPECT_EQ(c.profile.intent(), Intent::RelativeColorimetric);
    }
    // The names must be numbered from 1 without gaps for this cast to reach each built-in profile.
    for (std::uint32_t value = 1; value <= kBuiltInProfileCount; ++value)
        EXPECT_EQ(Profile::builtIn(static_cast<Name>(value)).name(), static_cast<Name>(value));
    EXPECT_EQ(toString(static_cast<Name>(27)), "Unspecified");
    // A number without a name still gets the prefixed fallback text, while Name::Unspecified
    // itself gives an empty description.
    EXPECT_EQ(Detail::toDescription(static_cast<Name>(99)), "TarvoCore::Unspecified");
    EXPECT_EQ(Detail::toDescription(Name::Unspecified), "");
}

TEST(Profile, IccDataHoldsTheTagsWeWrite)
{
    const auto icc = Profile::DisplayP3().iccData();
    ASSERT_TRUE(icc.has_value()) << icc.error();
    // Header rendering intent (bytes 64-67) is relative colorimetric.
    EXPECT_EQ((*icc)[67], 1);
    EXPECT_FALSE(findTag(*icc, "cprt").has_value());
    const auto name = findTag(*icc, "tvPN");
    ASSERT_TRUE(name.has_value());
    ASSERT_EQ(name->second, 12u);
    // The element is its signature, four zero bytes and a big-endian number, 20 for DisplayP3. The
    // size check above keeps the 12-byte comparison inside the element.
    const std::uint8_t expected[12] = {'t', 'v', 'P', 'N', 0, 0, 0, 0, 0, 0, 0, 20};
    EXPECT_EQ(std::memcmp(&(*icc)[name->first], expected, 12), 0);
    EXPECT_TRUE(findTag(*icc, "desc").has_value());
    EXPECT_TRUE(findTag(*icc, "rTRC").has_value());

    const auto loaded = loadProfile(*icc);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->description(), "TarvoCore::DisplayP3");
    EXPECT_EQ(loaded->name(), Name::DisplayP3);
    // Equal identifiers show that writing and loading again did not alter the profile's identity.
    EXPECT_EQ(loaded->identifier(), Profile::DisplayP3().identifier());
}

TEST(Profile, IdentityAndDeduction)
{
    // Identity looks at the colours and not at the name: these two differ in name and still match,
    // whereas a different curve or colour space does not.
    EXPECT_TRUE(Profile::sRGB().isIdentityWith(Profile::ExtendedSRGB()));
    EXPECT_FALSE(Profile::DisplayP3().isIdentityWith(Profile::LinearDisplayP3()));
    EXPECT_TRUE(Profile().isIdentityWith(Profile()));
    EXPECT_FALSE(Profile::sRGB().isIdentityWith(Profile::Grey()));

    const auto icc = Profile::BT2020().iccData();
    ASSERT_TRUE(icc.has_value());
    const auto tagged = loadProfile(*icc);
    ASSERT_TRUE(tagged.has_value());
    // The name tag decides here. Without it the same colours would come out as ExtendedBT2020, as
    // the next check shows.
    EXPECT_EQ(deduceProfileName(*tagged), Name::BT2020);

    // The same data without the name tag deduces as the first identical
    // built-in profile.
    ProfileDescriptor untagged;
    untagged.space = ProfileSpace::RGB;
    untagged.gamut = Gamut::BT2020;
    untagged.curve = Curve::BT2020;
    untagged.intent = Intent::RelativeColorimetric;
    EXPECT_EQ(deduceProfileName(Profile(untagged)), Name::ExtendedBT2020);
    untagged.gamut = Gamut::sRGB;
    // sRGB and Display P3 share one transfer curve, so the sRGB gamut with this curve describes
    // sRGB, and ExtendedSRGB is the first match.
    untagged.curve = Curve::DisplayP3;
    EXPECT_EQ(deduceProfileName(Profile(untagged)), Name::ExtendedSRGB);
    // No built-in profile pairs the sRGB gamut with a 1.7 curve, so deduction gives up instead of
    // choosing the nearest.
    untagged.curve = Curve{Curve::Type1, {1.7}};
    EXPECT_EQ(deduceProfileName(Profile(untagged)), Name::Unspecified);
}

TEST(Profile, Queries)
{
    // A grey profile has no primaries, so the gamut is empty and the single grey curve is asked
    // for instead.
    EXPECT_FALSE(Profile::Grey().colorGamut().has_value());
    ASSERT_TRUE(Profile::Grey().greyCurve().has_value());
    EXPECT_TRUE(*Profile::Grey().greyCurve() == Curve::DisplayP3);

    const auto curves = Profile::sRGB().colorCurves();
    ASSERT_TRUE(curves.has_value());
    for (const Curve& curve : *curves)
        EXPECT_TRUE(curve == Curve::DisplayP3);

    // Built RGB profiles are adapted to the D50 connection space.
    const auto white = Profile::sRGB().whitePoint();
    ASSERT_TRUE(white.has_value());
    // The tolerance is tight enough to tell D50 from the D65 white of sRGB itself, whose x is
    // about 0.3127.
    EXPECT_NEAR(white->x(), 0.3457, 1e-3);
    EXPECT_NEAR(white->y(), 0.3585, 1e-3);

    // A default profile answers queries with unspecified or empty values and does not throw.
    const Profile empty;
    EXPECT_EQ(empty.name(), Name::Unspecified);
    EXPECT_EQ(empty.intent(), Intent::Unspecified);
    EXPECT_FALSE(empty.colorGamut().has_value());
    EXPECT_FALSE(empty.greyCurve().has_value());
    EXPECT_EQ(Detail::debugProfile(empty), "\t\tNULL Profile\n");
}

TEST(Profile, AsGrey)
{
    const Profile grey = Profile::sRGB().asGrey();
    EXPECT_EQ(grey.space(), ProfileSpace::Grey);
    ASSERT_TRUE(grey.greyCurve().has_value());
    EXPECT_TRUE(*grey.greyCurve() == Curve::DisplayP3);
    // The curve, white point and intent carry over, but the name does not, since the result is no
    // longer the built-in profile.
    EXPECT_EQ(grey.name(), Name::Unspecified);
    EXPECT_EQ(grey.intent(), Intent::RelativeColorimetric);
    ASSERT_TRUE(grey.whitePoint().has_value());
    EXPECT_NEAR(grey.whitePoint()->x(), Profile::sRGB().whitePoint()->x(), 1e-4);
    EXPECT_EQ(Profile::Grey().asGrey(), Profile::Grey());
}

TEST(Profile, DescriptorsAndFailures)
{
    ProfileDescriptor descriptor;
    descriptor.gamut = Gamut::sRGB;
    descriptor.curve = Curve::Linear;
    // The gamut and curve are set but the space is not, and that alone makes construction fail.
    // Setting it further down makes the same descriptor usable.
    EXPECT_THROW(Profile{descriptor}, std::runtime_error);
    // EXPECT_THROW discards the exception, so construction is repeated to read its message. If
    // nothing were thrown, the check above would already have failed.
    try {
        Profile{descriptor};
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("critical: Failed to create a colorimetry profile.\n"),
                  std::string::npos);
    }

    descriptor.space = ProfileSpace::RGB;
    struct Case {
        Intent intent;
        std::uint8_t icc;
    };
    // ICC numbers the intents 0 perceptual, 1 relative, 2 saturation and 3 absolute. Unspecified
    // is also written as 0, so the header byte cannot tell it from Perceptual.
    for (const Case c : {Case{Intent::Perceptual, 0}, Case{Intent::AbsoluteColorimetric, 3},
                         Case{Intent::Saturation, 2}, Case{Intent::Unspecified, 0}}) {
        descriptor.intent = c.intent;
        const auto icc = Profile(descriptor).iccData();
        ASSERT_TRUE(icc.has_value());
        EXPECT_EQ((*icc)[67], c.icc);
        // A profile built from a descriptor has no name, so neither the name tag nor a description
        // is written.
        EXPECT_FALSE(findTag(*icc, "tvPN").has_value());
        EXPECT_FALSE(findTag(*icc, "desc").has_value());
    }

    const std::uint8_t zeros[10] = {};
    const auto failed = loadProfile(zeros);
    ASSERT_FALSE(failed.has_value());
    EXPECT_NE(failed.error().find("Failed to load a colorimetry profile."), std::string::npos);

    // Truncated and corrupted ICC data fail cleanly.
    auto icc = *Profile::sRGB().iccData();
    // The cuts leave nothing, a header one byte short, five whole tag entries and part of a sixth
    // (132 + 60 = 192), and half the file.
    for (std::size_t length : {std::size_t(0), std::size_t(127), std::size_t(200), icc.size() / 2})
        EXPECT_FALSE(loadProfile(std::span(icc.data(), length)).has_value()) << length;
    // The header stays intact while the tag count and the first entries become 0xFF, so the
    // refusal has to come from the tag table.
    for (std::size_t i = 128; i < 200; ++i)
        icc[i] = 0xFF;
    EXPECT_FALSE(loadProfile(icc).has_value());
}

TEST(Profile, DebugText)
{
    EXPECT_EQ(Detail::debugEnum(cmsSigRedColorantTag), "rXYZ");
    // These bytes are not printable characters, so the value appears in decimal: 0x01020304 is
    // 16909060.
    EXPECT_EQ(Detail::debugEnum(static_cast<cmsTagSignature>(0x01020304)), "16909060");
    const std::string text = Detail::debugProfile(Profile::sRGB());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("\t\tSpace: RGB\n\t\tIntent: Relative\n\t\tName: sRGB\n\t\tDescription: TarvoCore::sRGB\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\t\tColorants:\n\t\t\tbXYZ: X="), std::string::npos) << text;
    // These are the sRGB curve constants: a is 1 / 1.055, b is 0.055 / 1.055 and c is 1 / 12.92.
    EXPECT_NE(text.find("\t\t\trTRC: type=4 g=2.4 a=0.947867 b=0.0521327 c=0.0773994 d=0.04045 \n"), std::string::npos)
        << text;
}

TEST(Profile, LoadsARealIccFile)
{
    std::ifstream in("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", std::ios::binary);
    // The file belongs to an optional system package, so its absence skips the test and does not
    // fail it.
    if (!in)
        GTEST_SKIP() << "icc-profiles-free is not installed";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto profile = loadProfile(bytes);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->space(), ProfileSpace::RGB);
    EXPECT_EQ(profile->name(), Name::Unspecified);
    EXPECT_TRUE(profile->colorGamut().has_value());
}

TEST(Profile, RefusesTagTablesOutsideTheProfile)
{
    const auto icc = *Profile::sRGB().iccData();
    // Writes a 32-bit number in big-endian order, highest byte first, the reverse of be32 in
    // findTag.
    const auto put = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
    };
    // The unchanged bytes must load, otherwise the refusals below would prove nothing about the
    // patched fields.
    ASSERT_TRUE(loadProfile(icc).has_value());
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // Offsets 136 and 140 are the offset and size fields of the first tag entry. The first count
    // is one more than fits: with 600 bytes, 468 / 12 is 39 entries, so 40 is written.
    const Case cases[] = {
        {"a tag count the declared size cannot hold", 128, static_cast<std::uint32_t>((icc.size() - 132) / 12 + 1)},
        {"a tag count of 2^32 - 1", 128, 0xFFFFFFFFu},
        {"a tag offset past the end", 136, static_cast<std::uint32_t>(icc.size())},
        {"a tag size past the end", 140, static_cast<std::uint32_t>(icc.size())},
        {"an offset and size that wrap in 32 bits", 136, 0xFFFFFFF0u},
    };
    for (const Case& c : cases) {
        auto bytes = icc;
        put(bytes, c.at, c.value);
        // The wrapping case needs both fields: 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would
        // look like an end well inside the profile if the sum were not widened.
        if (c.at == 136 && c.value == 0xFFFFFFF0u)
            put(bytes, 140, 0x20);
        const auto loaded = loadProfile(bytes);
        ASSERT_FALSE(loaded.has_value()) << c.what;
        EXPECT_NE(loaded.error().find("Failed to load a colorimetry profile.\n"), std::string::npos) << c.what;
    }
}

} // namespace
