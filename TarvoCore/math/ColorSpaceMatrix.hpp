// 3×3 colour matrices from CIE 1931 chromaticities (x, y), in the row-vector
// form: a colour is a row (r, g, b) or (X, Y, Z) multiplied from the left, so
// each result is the transpose of the textbook column-vector matrix.
//
//   using namespace TarvoCore::Foundation::Math;
//   double2 const d65{0.31271, 0.32902}, d50{0.3457, 0.3585};
//   double3x3 a = Matrix::chromaticAdaptation(d65, d50);          // Bradford, XYZ → XYZ
//   double3x3 m = Matrix::transformCIEXYZ(red, green, blue, d65);  // linear RGB → XYZ
//   double3 xyz = double3{r, g, b} * m;                            // RGB (1,1,1) → white, Y = 1
//   double3x3 g = Matrix::colorGamutMappingTransform(w1, w2, r1, g1, b1, r2, g2, b2);
//                                                        // linear RGB of gamut 1 → gamut 2
//
// Intermediate values of the adaptation and of the primary inversion are
// computed in the 80-bit extended type and rounded to double at the end.
// Nothing fails: a white or primary with y near zero contributes zeros, a
// singular primary matrix is replaced by the identity, NaNs propagate.
#pragma once

#include "TarvoCore/math/Matrix.hpp"

namespace TarvoCore::Foundation::Math::Matrix {

// XYZ relative to the source white → XYZ relative to the destination white.
// Equal white points give exactly the identity.
template <typename T>
[[nodiscard]] matrix<T, 3, 3> chromaticAdaptation(Vector::vec<T, 2> const& sourceWhite,
                                                  Vector::vec<T, 2> const& destinationWhite) noexcept;

// Linear RGB of the primaries → XYZ, with RGB (1, 1, 1) going to the white
// point's XYZ of luminance 1.
template <typename T>
[[nodiscard]] matrix<T, 3, 3> transformCIEXYZ(Vector::vec<T, 2> const& red, Vector::vec<T, 2> const& green,
                                              Vector::vec<T, 2> const& blue, Vector::vec<T, 2> const& white) noexcept;

// Linear RGB of the first gamut → linear RGB of the second, adapting the
// first white point to the second on the way.
template <typename T>
[[nodiscard]] matrix<T, 3, 3>
colorGamutMappingTransform(Vector::vec<T, 2> const& white1, Vector::vec<T, 2> const& white2,
                           Vector::vec<T, 2> const& red1, Vector::vec<T, 2> const& green1,
                           Vector::vec<T, 2> const& blue1, Vector::vec<T, 2> const& red2,
                           Vector::vec<T, 2> const& green2, Vector::vec<T, 2> const& blue2) noexcept;

extern template matrix<double, 3, 3> chromaticAdaptation<double>(Vector::vec<double, 2> const&,
                                                                 Vector::vec<double, 2> const&) noexcept;
extern template matrix<double, 3, 3> transformCIEXYZ<double>(Vector::vec<double, 2> const&,
                                                             Vector::vec<double, 2> const&,
                                                             Vector::vec<double, 2> const&,
                                                             Vector::vec<double, 2> const&) noexcept;
extern template matrix<double, 3, 3> colorGamutMappingTransform<double>(
    Vector::vec<double, 2> const&, Vector::vec<double, 2> const&, Vector::vec<double, 2> const&,
    Vector::vec<double, 2> const&, Vector::vec<double, 2> const&, Vector::vec<double, 2> const&,
    Vector::vec<double, 2> const&, Vector::vec<double, 2> const&) noexcept;

} // namespace TarvoCore::Foundation::Math::Matrix
