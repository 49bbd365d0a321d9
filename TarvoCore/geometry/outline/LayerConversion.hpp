// Turning layers into path layers that look the same, wrapping free paths
// into fitted path layers, and writing a matrix back into a layer transform
// whose members may be equations.
//
//   using namespace TarvoCore;
//   std::optional<Action::PathConversion> c = Action::conversionOfLayer(layer, document);
//   if (c) { layer.content = c->pathShape; layer.transform = c->transform; }
//   std::optional<Data::PageLayer> l = Action::pathLayerFitting(std::move(pagePath));
//   Action::setLayerTransform(layer.transform, solver, newMatrix);   // keeps unchanged members
//
// A unit-space path is fitted when its bounds are the unit square (each
// corner coordinate within 1e-9). Fitting maps the path onto the unit square
// and moves the difference into the transform, so every point keeps its
// place in the parent: the new layer matrix applies F = (scale the size,
// move to the lower corner) first and the old matrix after it.
//
// A path whose bounds have no width (or no height), a vertical or horizontal
// line, cannot be stretched along that axis: that axis keeps a size of 1 and
// is only moved by its lower coordinate, so the layer still draws the path
// where it was and nothing is divided by zero.
//
// setLayerTransform compares the snapped current values with the snapped
// decomposition of the matrix, member by member (scale, shear, rotation by
// its angle, translation), under the model's equality test. A member that
// differs is replaced whole, with a fresh key, by plain values; every other
// member stays exactly as it was, equations and keys included. Snapping
// takes a value within about 9.5e-7 of a whole number to that number.
//
// Failure contract: nothing is thrown for bad data; missing constants and bad
// equations evaluate to 0; a zero x or y scale or a path without bounds
// leaves the conversion unfitted. Allocation failure passes through.
#pragma once

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <optional>

namespace TarvoCore::Action {

// What replaces a converted layer's content and transform.
struct PathConversion {
    Data::PagePathShape pathShape{};
    Data::LayerTransform transform{};
};

// The nearest whole number when v lies within |v|·2^-50 + 2^-20 of it,
// else v.
[[nodiscard]] double snapValue(double v) noexcept;

// The layer as a path layer; nothing for kinds without an outline.
[[nodiscard]] std::optional<PathConversion> conversionOfLayer(const Data::PageLayer& layer,
                                                              const Data::Document& document);

// A unit-space path (moved into the result, its key kept) fitted to the unit
// square, with a copy of the transform adjusted to match.
[[nodiscard]] PathConversion fittedConversion(Data::GeometryPath path, const Data::LayerTransform& transform,
                                              ExpressionSolver& solver);

// Writes the matrix (row-vector form) into the transform, keeping every
// member whose value does not change.
void setLayerTransform(Data::LayerTransform& transform, ExpressionSolver& solver,
                       const Foundation::Math::Matrix::matrix<double, 4, 4>& matrix);

// A new path layer holding the path (parent coordinates) fitted to its unit
// square; nothing when the path has no bounds.
[[nodiscard]] std::optional<Data::PageLayer> pathLayerFitting(Data::GeometryPath path);

} // namespace TarvoCore::Action
