#include "TarvoCore/math/ColorSpaceMatrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TarvoCore::Foundation::Math;

namespace {

double2 const d65{0.31271, 0.32902};
double2 const d50{0.3457, 0.3585};
double2 const srgbRed{0.64, 0.33};
double2 const srgbGreen{0.30, 0.60};
double2 const srgbBlue{0.15, 0.06};
// Display P3 primaries.
double2 const p3Red{0.680, 0.320};
double2 const p3Green{0.265, 0.690};
double2 const p3Blue{0.150, 0.060};

void expectNear(double3x3 const& a, double3x3 const& b, double tolerance, char const* what = "") {
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(a.elements[i], b.elements[i], tolerance) << what << " element " << i;
    }
}

TEST(ColorSpaceMatrixTest, AdaptationToTheSameWhiteIsExactlyIdentity) {
    EXPECT_EQ(Matrix::chromaticAdaptation(d65, d65), double3x3::identity());
    EXPECT_EQ(Matrix::chromaticAdaptation(d50, double2{0.3457 + 1e-17, 0.3585}), double3x3::identity());
}

TEST(ColorSpaceMatrixTest, BradfordD65ToD50) {
    double3x3 const expected{1.0479281,  0.0296331,  -0.0092384, 0.0229488, 0.9904216,
                             0.0150467,  -0.0501735, -0.0170683, 0.7519864};
    expectNear(Matrix::chromaticAdaptation(d65, d50), expected, 6e-8);
}

TEST(ColorSpaceMatrixTest, BradfordAgreesWithExactEvaluationToDoubleRounding) {
    // Minv·diag(k)·M evaluated in exact rational arithmetic from the same
    // inputs and the published matrices, transposed, rounded to double.
    double3x3 const exact{1.0479280992240545,   0.029633055657938345, -0.009238396515032887,
                          0.022948804747078076, 0.990421627307993,    0.015046733135632507,
                          -0.05017347696482195, -0.017068313754123505, 0.7519863829165487};
    auto const a = Matrix::chromaticAdaptation(d65, d50);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(a.elements[i], exact.elements[i], 2.0 * std::fabs(exact.elements[i]) * 0x1p-52) << i;
    }
}

TEST(ColorSpaceMatrixTest, AdaptationMapsTheSourceWhiteToTheDestinationWhite) {
    // Row form: XYZ(ws)·A = XYZ(wd) (within the rounding of the published inverse).
    auto const a = Matrix::chromaticAdaptation(d65, d50);
    double3 const ws{d65[0] / d65[1], 1.0, (1.0 - d65[0] - d65[1]) / d65[1]};
    double3 const wd{d50[0] / d50[1], 1.0, (1.0 - d50[0] - d50[1]) / d50[1]};
    auto const mapped = ws * a;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(mapped[i], wd[i], 1e-6) << i;
    }
}

TEST(ColorSpaceMatrixTest, SrgbToXyz) {
    auto const m = Matrix::transformCIEXYZ(srgbRed, srgbGreen, srgbBlue, d65);
    double3x3 const expected{0.4124, 0.2126, 0.0193, 0.3576, 0.7152, 0.1192, 0.1805, 0.0722, 0.9504};
    expectNear(m, expected, 6e-5);
    EXPECT_NEAR(m(0, 1) + m(1, 1) + m(2, 1), 1.0, 1e-15);
    // White goes to the white point's XYZ of luminance 1.
    auto const white = double3{1.0, 1.0, 1.0} * m;
    EXPECT_NEAR(white[0], d65[0] / d65[1], 1e-15);
    EXPECT_NEAR(white[1], 1.0, 1e-15);
    EXPECT_NEAR(white[2], (1.0 - d65[0] - d65[1]) / d65[1], 1e-15);
}

TEST(ColorSpaceMatrixTest, SrgbAgreesWithExactEvaluationToDoubleRounding) {
    // S = P⁻¹·W and rows S_i·(x_i, y_i, 1 − x_i − y_i) in exact rational
    // arithmetic from the same double inputs, rounded to double.
    double3x3 const exact{0.4123865632529917, 0.21263682167732387, 0.019330620152483966,
                          0.3575914909206253, 0.7151829818412506,  0.11919716364020849,
                          0.18045049120356368, 0.07218019648142547, 0.9503725870054355};
    auto const m = Matrix::transformCIEXYZ(srgbRed, srgbGreen, srgbBlue, d65);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(m.elements[i], exact.elements[i], 2.0 * std::fabs(exact.elements[i]) * 0x1p-52) << i;
    }
}

TEST(ColorSpaceMatrixTest, CollinearPrimariesUseTheIdentityInverse) {
    // det P = 0: S = W, so row i is W_i·(x_i, y_i, 1 − x_i − y_i).
    // Rows x and y of P are equal, so det P is exactly 0.
    double2 const r{0.25, 0.25};
    double2 const g{0.5, 0.5};
    double2 const b{0.125, 0.125};
    auto const m = Matrix::transformCIEXYZ(r, g, b, d65);
    double const wx = d65[0] / d65[1];
    double const wz = (1.0 - d65[0] - d65[1]) / d65[1];
    double3x3 const expected{wx * 0.25, wx * 0.25, wx * 0.5, 0.5, 0.5, 0.0, wz * 0.125, wz * 0.125, wz * 0.75};
    expectNear(m, expected, 1e-15);
}

TEST(ColorSpaceMatrixTest, ZeroLuminanceWhiteGivesZerosNotInfinities) {
    auto const m = Matrix::transformCIEXYZ(srgbRed, srgbGreen, srgbBlue, double2{0.3, 0.0});
    for (double e : m.elements) {
        EXPECT_TRUE(std::isfinite(e));
    }
    auto const a = Matrix::chromaticAdaptation(double2{0.3, 0.0}, d50);
    for (double e : a.elements) {
        EXPECT_TRUE(std::isfinite(e));
    }
}

TEST(ColorSpaceMatrixTest, GamutMapping) {
    auto const same = Matrix::colorGamutMappingTransform(d65, d65, srgbRed, srgbGreen, srgbBlue, srgbRed, srgbGreen,
                                                         srgbBlue);
    expectNear(same, double3x3::identity(), 1e-14, "same gamut");

    // sRGB to Display P3 (both white points 0.31271, 0.32902): the row form of
    // M_P3⁻¹·M_sRGB evaluated exactly with rational arithmetic, to ten decimals.
    auto const toP3 =
        Matrix::colorGamutMappingTransform(d65, d65, srgbRed, srgbGreen, srgbBlue, p3Red, p3Green, p3Blue);
    double3x3 const expected{0.8224575485, 0.0331932274, 0.0170850449, 0.1775424515, 0.9668067726,
                             0.0724098642, 0.0, 0.0, 0.9105050909};
    expectNear(toP3, expected, 1e-10, "sRGB to P3");
    // Rows sum to 1: white stays white.
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_NEAR(toP3(0, r) + toP3(1, r) + toP3(2, r), 1.0, 1e-14);
    }
}

TEST(ColorSpaceMatrixTest, NaNPropagates) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    auto const m = Matrix::transformCIEXYZ(double2{nan, 0.33}, srgbGreen, srgbBlue, d65);
    EXPECT_TRUE(std::isnan(m(0, 0)));
}

} // namespace
