// The evaluated transform of a material or page layer, as render nodes
// compose it: scale, the six shear angles, the rotation axis and angle, and
// the translation, each component solved by the expression solver, the
// seven angles converted from degrees to radians.
//
//   Math::Matrix::CenterTransform<double> t = Nodes::Detail::evaluateTransform(solver, layer.transform);
//   Math::double4x4 local = Math::Matrix::composeCenterTransform(t);
//
// Failure contract: never throws except for exhausted memory (the solver
// gives 0 for what it cannot evaluate).
#pragma once

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/math/Scalar.hpp"
#include "TarvoCore/math/Transform.hpp"

namespace TarvoCore::Graphics::Document::Nodes::Detail {

// The components as evaluated, angles in degrees.
[[nodiscard]] inline Foundation::Math::Matrix::CenterTransform<double>
evaluateTransformInDegrees(Action::ExpressionSolver& solver, Data::LayerTransform const& transform) {
    Foundation::Math::Matrix::CenterTransform<double> result;
    result.scale = solver(transform.scale);
    result.shear = solver(transform.centerShear);
    result.rotate = solver(transform.centerRotate);
    result.translate = solver(transform.translate);
    return result;
}

// The seven angles converted to radians (× π / 180).
[[nodiscard]] inline Foundation::Math::Matrix::CenterTransform<double>
inRadians(Foundation::Math::Matrix::CenterTransform<double> transform) noexcept {
    namespace Scalar = Foundation::Math::Scalar;
    for (std::size_t i = 0; i < 6; ++i) {
        transform.shear[i] = Scalar::radians(transform.shear[i]);
    }
    transform.rotate.angle = Scalar::radians(transform.rotate.angle);
    return transform;
}

// The components as composed, angles in radians.
[[nodiscard]] inline Foundation::Math::Matrix::CenterTransform<double>
evaluateTransform(Action::ExpressionSolver& solver, Data::LayerTransform const& transform) {
    return inRadians(evaluateTransformInDegrees(solver, transform));
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
