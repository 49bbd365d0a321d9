// Outlines of page layers: the editable path that traces the area a layer's
// shape or path covers, and the two converters between document paths and
// the path engine's subpaths.
//
//   using namespace TarvoCore;
//   std::optional<Data::GeometryPath> o =
//       Action::outlineOfLayer(layer, document, Action::OutlineSpace::Transformed);
//   if (!o) { /* groups, guides, includes, lights: no outline */ }
//   Data::GeometryPath p = Action::geometryPathOf(booleanResult.subpaths);   // a fresh key
//   Foundation::Path::PathInput in = Action::pathInputOf(p);   // views p; keep it alive
//
// Unit space: a shape is drawn in the unit square (0, 0)–(1, 1) of its layer
// (y down), which the layer matrix maps into the parent; the scale of the
// transform is the shape's size in parent units. `Unit` outlines are in that
// square, `Transformed` outlines mapped by the layer matrix into the parent.
//
// By content kind: a path layer gives a copy of its path, key included; a
// rectangle, superellipse, polygon or star gives a new path (a fresh key
// every call) traced from its evaluated values and cut to its start and end
// angles; a layer whose x or y scale is exactly 0, or whose matrix holds a
// number that is not finite, gives an engaged path without subpaths (and
// pieces that come out with such numbers are left out); groups, guides, includes and lights give no outline.
// Text layers give their glyphs and underlines merged into regions
// (TextOutline.hpp).
//
// Failure contract: nothing is thrown for bad data. Unknown constants and bad
// equations evaluate to 0; a point count is truncated towards zero and
// saturated into 32 bits (NaN counts as 0); counts below 3 draw triangles.
// Allocation failure passes through. No state is kept between calls.
#pragma once

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/data/TextSolver.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/PathInput.hpp"
#include "TarvoCore/math/Subpath.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace TarvoCore::Action {

using LayerMatrix = Foundation::Math::Matrix::matrix<double, 4, 4>;

// In which coordinates outlineOfLayer answers.
enum class OutlineSpace : std::uint32_t {
    Unit = 0,        // the layer's unit square, before its own transform
    Transformed = 1, // mapped by the layer matrix into the parent's coordinates
};

// The client's argument: 1 is Transformed, anything else Unit.
[[nodiscard]] constexpr OutlineSpace outlineSpaceFromClient(std::int64_t value) noexcept {
    return value == 1 ? OutlineSpace::Transformed : OutlineSpace::Unit;
}

// The layer matrix of a transform (row-vector form, p' = p·M): every
// member evaluated by the solver, angles converted from degrees, composed as
// scale, shear and rotation about the centre, then translation.
[[nodiscard]] LayerMatrix layerMatrixOf(const Data::LayerTransform& transform, ExpressionSolver& solver);

// The layer's outline, made with solvers of the document's constants and size.
[[nodiscard]] std::optional<Data::GeometryPath> outlineOfLayer(const Data::PageLayer& layer,
                                                               const Data::Document& document, OutlineSpace space);

// The layer's outline in unit space with the caller's solvers; the layer
// matrix measures corner radii and polygram corners in parent units.
[[nodiscard]] std::optional<Data::GeometryPath> unitGeometryOf(const Data::PageLayer& layer,
                                                               ExpressionSolver& expressionSolver,
                                                               TextSolver& textSolver, const LayerMatrix& layerMatrix);

// The document path of path-engine subpaths, with a fresh key. Subpaths
// without letters, and elements whose point range does not fit, are left
// out; a closed subpath whose ends lie apart gets a closing line.
[[nodiscard]] Data::GeometryPath geometryPathOf(const std::vector<Foundation::Path::Subpath>& subpaths);

// An input of booleans and offsets that views the path's own storage: the
// path must stay alive and unchanged while the input is used.
[[nodiscard]] Foundation::Path::PathInput pathInputOf(const Data::GeometryPath& path);

} // namespace TarvoCore::Action
