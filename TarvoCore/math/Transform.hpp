// Layer transforms as components, their composition into 4×4 model matrices
// and the decomposition back. Row-vector convention (p' = p·M, translation in
// row 3, A·B applies A first); angles in radians.
//
//   using namespace TarvoCore::Foundation::Math;
//   Matrix::CenterTransform<double> t;        // scale (1,1,1), no shear, axis (0,0,−1),
//                                             // angle 0, translate 0: the identity
//   t.scale = {200.0, 100.0, 1.0};            // the box [0,1]³ scaled to its size,
//   t.rotate.angle = Scalar::radians(20.0);   // sheared and rotated about its centre
//   t.translate = {10.0, 20.0, 0.0};          // scale·½, then moved
//   double4x4 model = Matrix::then(Matrix::composeCenterTransform(t), parentModel);
//   Matrix::CenterTransform<double> back = Matrix::decomposeCenterTransform(model);
//   // composeCenterTransform(decomposeCenterTransform(m)) reproduces m (affine m);
//   // the components themselves need not come back (xy, xz, yz shears never do).
//
//   Matrix::AffineTransform<double> a;        // the same about an explicit origin:
//   a.origin = {10, 10, 0};                   // p ↦ (p − origin)·L + translate
//   Matrix::composeAffineTransform(a);
//
//   Matrix::recoverScale(Matrix::linearPart(model))  // axis lengths (Gram–Schmidt), ≥ 0
//                                                    // unless the block is diagonal
//   Matrix::recoverRotate(rotation3x3)               // axis and angle; plane rotations
//                                                    // come out about (0, 0, −1)
//   Matrix::suppressZeroAxes(a3x3)                   // {mask, a with zero rows → unit rows}
#pragma once

#include "TarvoCore/math/Matrix.hpp"

#include <utility>

namespace TarvoCore::Foundation::Math::Matrix {

// A rotation as an axis and an angle (radians). With the axis (0, 0, −1) a
// positive angle turns the x axis towards +y.
template <typename T>
struct Rotate {
    Vector::vec<T, 3> axis{T(0), T(0), T(-1)};
    T angle = T(0);

    [[nodiscard]] friend bool operator==(Rotate const& a, Rotate const& b) noexcept {
        return a.axis == b.axis && a.angle == b.angle;
    }
};

// The transform of the unit box [0, 1]³ as components; shear and rotation act
// about the centre scale·½.
template <typename T>
struct CenterTransform {
    Vector::vec<T, 3> scale{T(1), T(1), T(1)};
    // Shear angles in the order xy, yx, xz, zx, yz, zy (see Matrix::shear).
    Vector::vec<T, 6> shear{};
    Rotate<T> rotate{};
    Vector::vec<T, 3> translate{};

    [[nodiscard]] friend bool operator==(CenterTransform const& a, CenterTransform const& b) noexcept {
        return a.scale == b.scale && a.shear == b.shear && a.rotate == b.rotate && a.translate == b.translate;
    }
};

// Components about an explicit origin: p ↦ (p − origin)·L + translate.
template <typename T>
struct AffineTransform {
    Vector::vec<T, 3> scale{T(1), T(1), T(1)};
    Vector::vec<T, 6> shear{};
    Rotate<T> rotate{};
    Vector::vec<T, 3> translate{};
    Vector::vec<T, 3> origin{};

    [[nodiscard]] friend bool operator==(AffineTransform const& a, AffineTransform const& b) noexcept {
        return a.scale == b.scale && a.shear == b.shear && a.rotate == b.rotate && a.translate == b.translate &&
               a.origin == b.origin;
    }
};

[[nodiscard]] matrix<double, 4, 4> composeCenterTransform(CenterTransform<double> const& t) noexcept;
[[nodiscard]] matrix<double, 4, 4> composeAffineTransform(AffineTransform<double> const& t) noexcept;

// Components whose composition equals the affine matrix m within rounding
// (column 3 is not read). Zero axes give scale exactly 0, mirrors negative
// scales; the xy, xz and yz shears are always 0. NaNs propagate.
[[nodiscard]] CenterTransform<double> decomposeCenterTransform(matrix<double, 4, 4> const& m) noexcept;

// The mask (1.0 for each row with an element that is not near zero, 0.0 for a
// zero row) and the matrix with element (r, r) set to 1 in every zero row.
[[nodiscard]] std::pair<Vector::vec<double, 3>, matrix<double, 3, 3>>
suppressZeroAxes(matrix<double, 3, 3> const& a) noexcept;

// The axis and angle of a rotation matrix; the identity gives (0, 0, −1) and
// 0, a half turn an axis from the null space of P − I.
[[nodiscard]] Rotate<double> recoverRotate(matrix<double, 3, 3> const& p) noexcept;

// The scale factors of a linear block: the diagonal, signs included, when the
// off-diagonal elements are all near zero; otherwise the lengths of the rows
// orthogonalised in the order x, y, z (0 for zero axes).
[[nodiscard]] Vector::vec<double, 3> recoverScale(matrix<double, 3, 3> const& a) noexcept;

} // namespace TarvoCore::Foundation::Math::Matrix
