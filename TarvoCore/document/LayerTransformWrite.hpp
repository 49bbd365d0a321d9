#pragma once
// What flattening and snapping share: evaluating a layer transform into its
// values and matrix, and planning the parts of a transform to write so that
// a layer takes a new matrix.
//
//   auto values = Action::Detail::evaluateTransform(solver, layer.transform);   // degrees
//   auto m = Data::layerMatrix(values);
//   auto write = Action::Detail::planTransformWrite(layer, values, newMatrix, 20);
//   if (write) { writes.push_back(std::move(*write)); }
//   ...
//   for (auto& w : writes) { w.apply(); }
//
// The plan decomposes the new matrix, rounds old and new values with the
// precision and writes only the parts whose rounded values differ (scale,
// shear, rotation when its angle changes, translation), each part and value
// with fresh keys; the other parts keep their expressions and keys. Writes
// are collected first and applied afterwards, so an operation that throws
// half-way has changed nothing.
//
// Failure contract: evaluation and planning never fail but by allocation;
// a plan for a matrix that is not finite, or whose decomposition is not, is
// empty.

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/LayerMatrix.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <cstddef>
#include <optional>

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

// The transform's evaluated values; shears and angle in degrees.
[[nodiscard]] Data::LayerTransformValues evaluateTransform(ExpressionSolver& solver,
                                                           const Data::LayerTransform& transform);

// Scale 1, 1, 1, shears 0, angle 0 and translation 0 (nearly equal; the axis
// is not looked at).
[[nodiscard]] bool isIdentityTransform(const Data::LayerTransformValues& values) noexcept;

[[nodiscard]] bool isFinite(const Matrix4& m) noexcept;

// Element by element nearly equal.
[[nodiscard]] bool nearlyEqual(const Matrix4& a, const Matrix4& b) noexcept;

// Writes to one layer's transform.
struct LayerTransformWrite {
    Data::PageLayer* layer = nullptr;
    // Replace the whole transform by the default one (fresh keys).
    bool reset = false;
    std::optional<Data::TransformScale> scale{};
    std::optional<Data::TransformCenterShear> shear{};
    std::optional<Data::TransformCenterRotate> rotate{};
    std::optional<Data::TransformTranslate> translate{};

    void apply();
};

// The write that gives `layer` (whose evaluated values are `old`) the matrix
// `target`; nothing when no rounded value differs or the target or its
// decomposition is not finite.
[[nodiscard]] std::optional<LayerTransformWrite> planTransformWrite(Data::PageLayer& layer,
                                                                    const Data::LayerTransformValues& old,
                                                                    const Matrix4& target, std::size_t precision);

} // namespace TarvoCore::Action::Detail
