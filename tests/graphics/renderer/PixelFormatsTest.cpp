/*
 * Checks what is derived from the surface type option: a format for each slot, the working colour
 * profile, its white point and the matrices to and from XYZ and extended sRGB. All of it is ready
 * once the constructor returns, so the tests need no device and read from const objects. An
 * unsuitable surface type is not an error but falls back to UInt16 with a warning.
 */
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"

#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;
    using TarvoCore::Foundation::Colorimetry::Profile;

    TEST(PixelFormatsTest, ColorLayerTypeFollowsTheSurfaceType)
    {
        struct Case
        {
            Type requested;
            Type layer;
            bool warns;
        };
        // Unspecified and UInt8 both end at UInt16, but only UInt8 warns: leaving the type open is
        // a valid request, while an unsupported type is replaced.
        const Case cases[] = {
            {Type::Unspecified, Type::UInt16, false}, {Type::UInt16, Type::UInt16, false},
            {Type::Half, Type::Half, false},          {Type::Float, Type::Float, false},
            {Type::UInt8, Type::UInt16, true},        {Type::Int32, Type::UInt16, true},
        };
        for (const Case& c : cases)
        {
            // A new capture for each case, so a warning from one case cannot be counted in the
            // next.
            TarvoCore::Tests::GPU::ErrorLogCapture log;
            const PixelFormats formats(PixelFormatOptions{c.requested});
            const PixelFormat expected{c.layer, Format::RGBA, Encoding::Normalised};
            EXPECT_EQ(formats.format(PixelFormatSlot::ColorLayer), expected) << static_cast<int>(c.requested);
            const auto entries = log.entries();
            if (c.warns)
            {
                ASSERT_EQ(entries.size(), 1u);
                // The message carries the numeric value of the enumerator, so the expected text is
                // built from the same cast.
                EXPECT_EQ(entries[0], "warning: Unsupported color surface type " +
                                          std::to_string(static_cast<int>(c.requested)) + ", using UInt16.");
            }
            else
                EXPECT_TRUE(entries.empty()) << log.text();
        }
    }

    TEST(PixelFormatsTest, SlotsHoldTheirFixedFormats)
    {
        const PixelFormats formats(PixelFormatOptions{Type::Half});
        // Rows are matched to slots by index, so they must follow the order of the slot
        // enumeration. The loop below runs to the slot count, not to the length of this array, so
        // a new slot needs a row here.
        const PixelFormat expected[] = {
            {Type::Half, Format::RGBA, Encoding::Normalised},   {Type::UInt8, Format::RGBA, Encoding::Normalised},
            {Type::UInt8, Format::R, Encoding::Normalised},     {Type::Half, Format::RGBA, Encoding::Normalised},
            {Type::UInt16, Format::R, Encoding::Normalised},    {Type::Half, Format::RGBA, Encoding::Normalised},
            {Type::Int32, Format::RG, Encoding::Normalised},    {Type::UInt32, Format::RGBA, Encoding::Literal},
        };
        for (std::size_t slot = 0; slot < pixelFormatSlotCount; ++slot)
            EXPECT_EQ(formats.formats[slot], expected[slot]) << slot;
    }

    TEST(PixelFormatsTest, WorkingSpaceIsExtendedACEScgD65WithConsistentMatrices)
    {
        // Two different surface types, to show that the working space does not depend on the
        // option.
        for (const Type type : {Type::Unspecified, Type::Float})
        {
            const PixelFormats formats(PixelFormatOptions{type});
            EXPECT_TRUE(formats.profile.isIdentityWith(Profile::ExtendedACEScg_D65()));
            const auto white = Profile::ExtendedACEScg_D65().whitePoint();
            ASSERT_TRUE(white);
            // Turns chromaticity x, y into XYZ scaled to Y = 1: X = x / y and Z = (1 - x - y) / y.
            // For the usual D65 values 0.3127 and 0.3290 this gives about 0.9505 and 1.0891.
            EXPECT_DOUBLE_EQ(formats.whitePoint[0], (*white)[0] / (*white)[1]);
            EXPECT_EQ(formats.whitePoint[1], 1.0);
            EXPECT_DOUBLE_EQ(formats.whitePoint[2], (1.0 - (*white)[0] - (*white)[1]) / (*white)[1]);
            const auto gamut = Profile::ExtendedACEScg_D65().colorGamut();
            ASSERT_TRUE(gamut);
            // Computed from the gamut's own white, because that is the value the matrix rows are
            // compared with below.
            const double gamutWhite[3] = {gamut->white[0] / gamut->white[1], 1.0,
                                          (1.0 - gamut->white[0] - gamut->white[1]) / gamut->white[1]};

            // Each pair must be mutually inverse, so the products are compared with the identity,
            // leaving room for rounding.
            const auto roundTrip = formats.toXYZ * formats.fromXYZ;
            const auto srgbTrip = formats.toExtendedSRGB * formats.fromExtendedSRGB;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                {
                    EXPECT_NEAR(roundTrip(r, c), r == c ? 1.0 : 0.0, 1e-12);
                    EXPECT_NEAR(srgbTrip(r, c), r == c ? 1.0 : 0.0, 1e-12);
                }
            // RGB white maps to the gamut white's XYZ (row-vector form: sum of rows).
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(formats.toXYZ(0, c) + formats.toXYZ(1, c) + formats.toXYZ(2, c), gamutWhite[c], 1e-9);
            // ACEScg is wider than sRGB: the mapping is not the identity.
            EXPECT_GT(std::abs(formats.toExtendedSRGB(0, 0) - 1.0), 0.1);
        }
    }

    TEST(PixelFormatsTest, OptionsCompareBySurfaceType)
    {
        EXPECT_EQ(PixelFormatOptions{Type::Half}, PixelFormatOptions{Type::Half});
        // Unequal although both lead to a UInt16 colour layer: the comparison looks at the
        // requested type, not at the formats derived from it.
        EXPECT_NE(PixelFormatOptions{Type::Unspecified}, PixelFormatOptions{Type::UInt16});
    }
} // namespace
