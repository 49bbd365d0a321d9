// The colour-proofing matrices: the constant ones, the white-point shifts
// from a profile's white and `chad` tag, and the gamut limits.

#include "TarvoCore/graphics/view/ColorProofing.hpp"

#include "TarvoCore/math/ColorSpaceMatrix.hpp"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

namespace {

namespace View = TarvoCore::Graphics::View;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using View::Matrix3;

[[nodiscard]] double largestDifference(const Matrix3& a, const Matrix3& b) {
    double largest = 0.0;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(a(r, c) - b(r, c)));
        }
    }
    return largest;
}

// An RGB profile of the sRGB primaries and the given white, written by the
// colour library with its media white D50 and the `chad` tag taking the
// white there.
[[nodiscard]] Colorimetry::Profile rgbProfile(double whiteX, double whiteY, bool keepChad = true) {
    const cmsCIExyY white{whiteX, whiteY, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE handle = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    if (!keepChad) {
        (void)cmsWriteTag(handle, cmsSigChromaticAdaptationTag, nullptr);
    }
    return Colorimetry::Profile::adopt(handle);
}

TEST(ColorProofingTest, ConstantMatricesAndTheValuesOutsideTheTable) {
    const Colorimetry::Profile& output = Colorimetry::Profile::ExtendedSRGB();
    for (const std::uint32_t value : {0u, 17u, 1000u}) {
        EXPECT_EQ(largestDifference(View::Detail::proofingMatrix(value, output), Matrix3::identity()), 0.0) << value;
    }
    EXPECT_EQ(largestDifference(View::Detail::proofingMatrix(7, output), View::Detail::proofingMatrix(9, output)), 0.0);
    // Each output channel's weights sum to 1 for the grey values; stored in
    // the row-vector form, an output channel is a column.
    for (const std::uint32_t value : {7u, 8u, 9u, 10u}) {
        const Matrix3 m = View::Detail::proofingMatrix(value, output);
        for (std::size_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(m(0, channel) + m(1, channel) + m(2, channel), 1.0, 1e-12) << value;
        }
    }
    // Red-blind vision: the red output takes 1.052583 of the green input.
    const Matrix3 protan = View::Detail::proofingMatrix(1, output);
    EXPECT_EQ(protan(1, 0), 1.052583);
    EXPECT_EQ(protan(0, 1), 0.114503);
}

TEST(ColorProofingTest, WhitePointShiftsFromTheProfileWhite) {
    // A D50 profile: its `chad` is the identity, so D50 changes nothing.
    const Colorimetry::Profile d50 = rgbProfile(0.34567, 0.3585);
    EXPECT_LT(largestDifference(View::Detail::proofingMatrix(11, d50), Matrix3::identity()), 1e-3);
    EXPECT_GT(largestDifference(View::Detail::proofingMatrix(13, d50), Matrix3::identity()), 1e-2);
    // A D65 profile: its own white is found back through `chad`.
    const Colorimetry::Profile d65 = rgbProfile(0.31271, 0.32902);
    EXPECT_LT(largestDifference(View::Detail::proofingMatrix(13, d65), Matrix3::identity()), 1e-3);
    const Matrix3 toD50 = View::Detail::proofingMatrix(11, d65);
    const Matrix3 expected = TarvoCore::Foundation::Math::Matrix::chromaticAdaptation(
        View::Vector2{{0.31271, 0.32902}}, View::Vector2{{0.34567, 0.3585}});
    EXPECT_LT(largestDifference(toD50, expected), 1e-3);
    // Without `chad` or without a profile, every shift is the identity.
    const Colorimetry::Profile bare = rgbProfile(0.31271, 0.32902, false);
    for (const std::uint32_t value : {11u, 12u, 13u, 14u}) {
        EXPECT_EQ(largestDifference(View::Detail::proofingMatrix(value, bare), Matrix3::identity()), 0.0) << value;
        EXPECT_EQ(largestDifference(View::Detail::proofingMatrix(value, Colorimetry::Profile{}), Matrix3::identity()),
                  0.0)
            << value;
    }
}

TEST(ColorProofingTest, GamutLimitsMapOnlyWiderOutputs) {
    // sRGB lies inside sRGB and Display P3: nothing to map.
    EXPECT_EQ(largestDifference(View::Detail::proofingMatrix(15, Colorimetry::Profile::ExtendedSRGB()),
                                Matrix3::identity()),
              0.0);
    EXPECT_EQ(largestDifference(View::Detail::proofingMatrix(16, Colorimetry::Profile::ExtendedSRGB()),
                                Matrix3::identity()),
              0.0);
    // ACEScg is wider than Display P3: mapped, white kept.
    const Matrix3 mapped = View::Detail::proofingMatrix(16, Colorimetry::Profile::ExtendedACEScg_D65());
    EXPECT_GT(largestDifference(mapped, Matrix3::identity()), 1e-2);
    const auto white = TarvoCore::Foundation::Math::Vector::vec<double, 3>{{1.0, 1.0, 1.0}} * mapped;
    EXPECT_NEAR(white[0], 1.0, 1e-6);
    EXPECT_NEAR(white[1], 1.0, 1e-6);
    EXPECT_NEAR(white[2], 1.0, 1e-6);
    // A profile without a gamut gives the identity.
    EXPECT_EQ(largestDifference(View::Detail::proofingMatrix(15, Colorimetry::Profile::ExtendedGrey()),
                                Matrix3::identity()),
              0.0);
    for (std::uint32_t value = 0; value < 20; ++value) {
        EXPECT_EQ(View::Detail::isGamutProofing(value), value == 15 || value == 16) << value;
    }
}

} // namespace
