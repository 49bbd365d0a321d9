#pragma once
// The layer matrix: the 4×4 matrix that maps a layer's own coordinates into
// its parent's, made from the evaluated components of its LayerTransform.
//
//   Data::LayerTransformValues v;             // degrees, as documents store them
//   v.scale = {200, 100, 1};  v.angle = 90;  v.translate = {10, 20, 0};
//   auto m = Data::layerMatrix(v);            // row-vector form: p' = p·m
//   Math::Matrix::transformPoint(Math::double2{0.5, 0.5}, m)   // (110, 70)
//   auto w = Data::literalValues(layer.transform);   // only when no component is an equation
//
// In column-vector notation the matrix is M = T·R·H·S (S applied first): scale,
// then the six shears xy, yx, xz, zx, yz, zy and the rotation about the centre
// c = scale/2 of the scaled box, then the translation. In the row-vector form
// of the math layer the same matrix is S·H·R·T. Shear angles are clamped
// below 90 degrees in magnitude, so a shear of 90 degrees or more stays
// finite; the rotation axis is normalised. Equations are evaluated by the
// expression solver, not here.

#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <optional>

namespace TarvoCore::Data {

namespace Math = TarvoCore::Foundation::Math;

// The evaluated components of a LayerTransform, angles in degrees.
struct LayerTransformValues {
    Math::Vector::vec<double, 3> scale{1.0, 1.0, 1.0};
    std::array<double, 6> shear{}; // xy, yx, xz, zx, yz, zy
    Math::Vector::vec<double, 3> axis{0.0, 0.0, -1.0};
    double angle = 0.0;
    Math::Vector::vec<double, 3> translate{};
};

// The layer matrix of evaluated components (row-vector form). Pure.
[[nodiscard]] Math::Matrix::matrix<double, 4, 4> layerMatrix(const LayerTransformValues& values) noexcept;

// The components of a transform whose every component is a literal value;
// nothing when any of them is an equation.
[[nodiscard]] std::optional<LayerTransformValues> literalValues(const LayerTransform& transform) noexcept;

} // namespace TarvoCore::Data
